import QtQuick
import VelkPos

// The variants and modifiers of the selected line; a selected button swaps its two colours and
// Done closes the panel. Two layouts of the same lists: MiniView (below the menu grid) gives each
// group one line, its caption and choice rule first and its buttons scrolling sideways;
// MultiView (an item that asks for the full-screen panel) lays the groups out as cards side by
// side over the whole menu area, every button at full size.
Rectangle {
    id: root
    property var panel
    property var viewModel
    // Loaded alone (without a view model) the panel shows nothing.
    readonly property var vm: viewModel || ({})
    readonly property bool fullScreen: !!vm.FullScreenModifier
    readonly property var lists: [{ list: "Variants", model: root.vm.Variants },
                                  { list: "Requests", model: root.vm.Requests },
                                  { list: "Sides", model: root.vm.Sides }]
    implicitHeight: (fullScreen ? multiContent.implicitHeight : miniContent.implicitHeight) + 2 * Theme.grid
    color: Theme.colors.SurfaceColor
    radius: Theme.radius
    border.color: Theme.colors.BorderColor

    // One button of a group; `list`, `group` and `index` name it for taps.
    component ChoiceButton: VelkButton {
        required property var choice
        required property string list
        required property int group
        required property int choiceIndex
        objectName: list + "_" + group + "_" + choiceIndex
        // Selected: filled with the group's colour. Not selected: the group's colour as the
        // outline, the text readable on the fill.
        kind: "plain"
        fillColor: choice.IsSelected ? choice.SecondaryBrush : Theme.colors.SurfaceColor
        borderColor: choice.IsSelected ? choice.SecondaryBrush : choice.PrimaryBrush
        borderWidth: 2
        textColor: choice.IsSelected ? choice.PrimaryBrush : Theme.colors.PrimaryTextColor
        text: choice.Name
    }
    // A group's colour mark, caption and choice rule.
    component GroupCaption: Row {
        required property var groupModel
        spacing: Theme.grid
        Rectangle {
            width: 4
            height: 20
            radius: 2
            anchors.verticalCenter: parent.verticalCenter
            color: parent.groupModel.ColorBrush.a > 0 ? parent.groupModel.ColorBrush : Theme.colors.ThemeColorPrimary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.groupModel.Name
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.groupModel.Requirements
            color: parent.groupModel.RequirementsWarning ? Theme.colors.AlertText : Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontSmall
        }
    }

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

    // ---- MiniView: a line per group.
    Flickable {
        id: miniView
        objectName: "modifierMiniView"
        visible: !root.fullScreen
        anchors.left: parent.left
        anchors.right: doneButton.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: Theme.grid
        contentHeight: miniContent.implicitHeight
        clip: true
        Column {
            id: miniContent
            width: parent.width
            spacing: Theme.grid
            Repeater {
                model: root.lists
                delegate: Column {
                    id: miniBlock
                    required property var modelData
                    width: miniContent.width
                    spacing: Theme.grid
                    visible: modelData.model ? modelData.model.count > 0 : false
                    Repeater {
                        model: miniBlock.modelData.model
                        delegate: Item {
                            id: miniGroup
                            required property var model
                            required property int index
                            width: miniBlock.width
                            height: Math.max(miniCaption.height, Theme.touch)
                            // The caption above its choice rule, in one column for every group so
                            // the buttons start at one edge.
                            Row {
                                id: miniCaption
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                width: 220
                                spacing: Theme.grid
                                Rectangle {
                                    width: 4
                                    height: miniTexts.height
                                    radius: 2
                                    color: miniGroup.model.ColorBrush.a > 0 ? miniGroup.model.ColorBrush : Theme.colors.ThemeColorPrimary
                                }
                                Column {
                                    id: miniTexts
                                    width: parent.width - 4 - Theme.grid
                                    Text {
                                        width: parent.width
                                        elide: Text.ElideRight
                                        text: miniGroup.model.Name
                                        color: Theme.colors.PrimaryTextColor
                                        font.pixelSize: Theme.fontBody
                                        font.weight: Font.DemiBold
                                    }
                                    Text {
                                        width: parent.width
                                        visible: text.length > 0
                                        elide: Text.ElideRight
                                        text: miniGroup.model.Requirements
                                        color: miniGroup.model.RequirementsWarning ? Theme.colors.AlertText : Theme.colors.SecondaryTextColor
                                        font.pixelSize: Theme.fontSmall
                                    }
                                }
                            }
                            ListView {
                                anchors.left: miniCaption.right
                                anchors.leftMargin: 2 * Theme.grid
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.bottom: parent.bottom
                                orientation: ListView.Horizontal
                                spacing: Theme.grid
                                clip: true
                                model: miniGroup.model.Items
                                delegate: ChoiceButton {
                                    required property int index
                                    required property var modelData
                                    choice: modelData
                                    list: miniBlock.modelData.list
                                    group: miniGroup.index
                                    choiceIndex: index
                                    onClicked: if (root.panel) root.panel.buttonClicked(list, group, choiceIndex)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- MultiView: the groups as cards over the whole area.
    Flickable {
        id: multiView
        objectName: "modifierMultiView"
        visible: root.fullScreen
        anchors.left: parent.left
        anchors.right: doneButton.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: Theme.grid
        contentHeight: multiContent.implicitHeight
        clip: true
        Flow {
            id: multiContent
            width: parent.width
            spacing: 2 * Theme.grid
            // Two cards a row on a narrow area, three on a wide one.
            readonly property real cardWidth: (width - (columns - 1) * spacing) / columns
            readonly property int columns: width > 900 ? 3 : 2
            Repeater {
                model: root.lists
                delegate: Repeater {
                    id: multiBlock
                    required property var modelData
                    model: modelData.model
                    delegate: Rectangle {
                        id: card
                        required property var model
                        required property int index
                        width: multiContent.cardWidth
                        height: cardColumn.implicitHeight + 2 * Theme.grid
                        radius: Theme.radius
                        color: Theme.colors.ThemeBackgroundColor
                        border.color: Theme.colors.BorderColor
                        Column {
                            id: cardColumn
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: Theme.grid
                            spacing: Theme.grid
                            GroupCaption {
                                groupModel: card.model
                            }
                            Flow {
                                width: parent.width
                                spacing: Theme.grid
                                Repeater {
                                    model: card.model.Items
                                    delegate: ChoiceButton {
                                        required property int index
                                        required property var modelData
                                        height: Theme.touchMain
                                        choice: modelData
                                        list: multiBlock.modelData.list
                                        group: card.index
                                        choiceIndex: index
                                        onClicked: if (root.panel) root.panel.buttonClicked(list, group, choiceIndex)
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
