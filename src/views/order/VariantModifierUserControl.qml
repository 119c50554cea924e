import QtQuick
import VelkPos

// The variants and modifiers of the selected line: one block per group with its caption, its
// choice rule and its buttons; a selected button swaps its two colours. Done closes the panel.
Rectangle {
    id: root
    property var panel
    property var viewModel
    // Loaded alone (without a view model) the panel shows nothing.
    readonly property var vm: viewModel || ({})
    implicitHeight: content.implicitHeight + 2 * Theme.grid
    color: Theme.colors.SurfaceColor
    radius: Theme.radius
    border.color: Theme.colors.BorderColor

    VelkButton {
        id: doneButton
        objectName: "modifiersDoneButton"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.grid
        glyph: "\uE73E"
        text: Tr.text("OrderDoneText/Text", Tr.revision)
        onClicked: if (root.panel) root.panel.done()
    }

    Flickable {
        anchors.left: parent.left
        anchors.right: doneButton.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: Theme.grid
        contentHeight: content.implicitHeight
        clip: true
        Column {
            id: content
            width: parent.width
            spacing: Theme.grid
            Repeater {
                model: [{ list: "Variants", model: root.vm.Variants },
                        { list: "Requests", model: root.vm.Requests },
                        { list: "Sides", model: root.vm.Sides }]
                delegate: Column {
                    id: block
                    required property var modelData
                    width: content.width
                    spacing: Theme.grid
                    visible: modelData.model ? modelData.model.count > 0 : false
                    Repeater {
                        model: block.modelData.model
                        delegate: Column {
                            id: group
                            readonly property var items: model.Items
                            readonly property int index: model.index
                            width: block.width
                            spacing: Theme.grid / 2
                            Row {
                                spacing: Theme.grid
                                Rectangle {
                                    width: 4
                                    height: 20
                                    radius: 2
                                    color: model.ColorBrush.a > 0 ? model.ColorBrush : Theme.colors.ThemeColorPrimary
                                }
                                Text {
                                    text: model.Name
                                    color: Theme.colors.PrimaryTextColor
                                    font.pixelSize: Theme.fontBody
                                    font.weight: Font.DemiBold
                                }
                                Text {
                                    text: model.Requirements
                                    color: model.RequirementsWarning ? Theme.colors.AlertText : Theme.colors.SecondaryTextColor
                                    font.pixelSize: Theme.fontSmall
                                    anchors.verticalCenter: parent.verticalCenter
                                }
                            }
                            Flow {
                                width: parent.width
                                spacing: Theme.grid
                                Repeater {
                                    model: group.items
                                    delegate: VelkButton {
                                        required property int index
                                        required property var modelData
                                        objectName: block.modelData.list + "_" + group.index + "_" + index
                                        // Selected: filled with the group's colour. Not selected: the
                                        // group's colour as the outline, the text readable on the fill.
                                        kind: "plain"
                                        fillColor: modelData.IsSelected ? modelData.SecondaryBrush : Theme.colors.SurfaceColor
                                        borderColor: modelData.IsSelected ? modelData.SecondaryBrush : modelData.PrimaryBrush
                                        borderWidth: 2
                                        textColor: modelData.IsSelected ? modelData.PrimaryBrush : Theme.colors.PrimaryTextColor
                                        text: modelData.Name
                                        onClicked: if (root.panel) root.panel.buttonClicked(block.modelData.list, group.index, index)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
