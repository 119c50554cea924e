import QtQuick
import VelkPos

// Amount or percent: the value typed on the keypad, the switch between amount and percent, the
// quick values and the named presets (a preselected preset in the secondary colour).
DialogFrame {
    id: view
    objectName: "amountPercentDialog"
    cardWidth: 760
    title: dialog ? dialog.dialogTitle : ""
    readonly property var vm: dialog ? dialog.viewModel : null

    Row {
        width: parent.width
        spacing: 3 * Theme.grid

        Column {
            id: entry
            width: 300
            spacing: 2 * Theme.grid
            Row {
                spacing: Theme.grid
                visible: !!view.vm && view.vm.AllowSwapsies
                VelkButton {
                    objectName: "amountMode"
                    kind: view.vm && !view.vm.IsPercentage ? "primary" : "plain"
                    text: view.dialog ? view.dialog.amountText : ""
                    onClicked: if (view.vm.IsPercentage) view.dialog.swapClicked()
                }
                VelkButton {
                    objectName: "percentMode"
                    kind: view.vm && view.vm.IsPercentage ? "primary" : "plain"
                    text: view.dialog ? view.dialog.percentageText : ""
                    onClicked: if (!view.vm.IsPercentage) view.dialog.swapClicked()
                }
            }
            Rectangle {
                width: parent.width
                height: Theme.touchMain
                radius: Theme.radius
                color: Theme.colors.ThemeBackgroundColor
                border.color: Theme.colors.BorderColor
                Text {
                    objectName: "amountText"
                    anchors.fill: parent
                    anchors.margins: 2 * Theme.grid
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    text: view.vm ? view.vm.DisplayText : ""
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontLarge
                    elide: Text.ElideLeft
                }
            }
            KeypadUserControl {
                anchors.horizontalCenter: parent.horizontalCenter
                onNumberClicked: (text) => view.dialog.numberClicked(text)
                onDeleteClicked: view.dialog.deleteClicked()
            }
        }

        Column {
            width: parent.width - entry.width - parent.spacing
            spacing: 2 * Theme.grid
            Flow {
                width: parent.width
                spacing: Theme.grid
                Repeater {
                    model: view.vm ? view.vm.quickSelect : null
                    VelkButton {
                        objectName: "quickValue"
                        kind: "plain"
                        text: model.name
                        onClicked: view.dialog.quickSelectClicked(index)
                    }
                }
            }
            Flow {
                width: parent.width
                spacing: Theme.grid
                visible: !!view.vm && view.vm.HasPresets
                Repeater {
                    model: view.vm ? view.vm.presets : null
                    VelkButton {
                        objectName: "preset"
                        // A preselected preset in the theme's secondary colour.
                        kind: model.isSelected ? "secondary" : "primary"
                        text: model.name
                        onClicked: view.dialog.presetClicked(index)
                    }
                }
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "closeBtn"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.close()
        }
        VelkButton {
            objectName: "doneBtn"
            main: true
            text: Tr.text("OkText/Content", Tr.revision)
            onClicked: view.dialog.done()
        }
    }
}
