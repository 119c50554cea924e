import QtQuick
import VelkPos

// The delay-send panel: the order's lines under their menu categories (sent lines greyed, not
// selectable), the preset delays, a custom delay, hold and send-now for the selected lines, and
// Apply or Cancel. It steps aside while its custom-delay prompt is open.
DialogFrame {
    id: view
    objectName: "delaySendPanel"
    cardWidth: 860
    title: Tr.text("DelaySendText/Text", Tr.revision)
    visible: shown && !(dialog && dialog.prompting)
    readonly property var vm: dialog ? dialog.viewModel : null

    Row {
        width: parent.width
        spacing: 3 * Theme.grid

        ListView {
            id: lines
            objectName: "delayLines"
            width: 460
            height: 440
            clip: true
            model: view.vm ? view.vm.rows : null
            section.property: "key"
            section.delegate: Text {
                width: lines.width
                height: implicitHeight + Theme.grid
                verticalAlignment: Text.AlignBottom
                text: section
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
            }
            delegate: Rectangle {
                objectName: "delayLine"
                width: lines.width
                height: Theme.touch
                radius: Theme.radius
                color: model.selected ? Theme.colors.ThemeColorPrimary : "transparent"
                opacity: model.selectable ? 1 : 0.5
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 2 * Theme.grid
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - delayText.width - 6 * Theme.grid
                    elide: Text.ElideRight
                    text: model.quantity + " \u00d7 " + model.name
                    color: model.selected ? Theme.colors.OnPrimaryText : Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                Text {
                    id: delayText
                    anchors.right: parent.right
                    anchors.rightMargin: 2 * Theme.grid
                    anchors.verticalCenter: parent.verticalCenter
                    text: model.delayString
                    color: model.selected ? Theme.colors.OnPrimaryText : Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: view.dialog.rowClicked(index)
                }
            }
        }

        Column {
            spacing: 2 * Theme.grid
            Grid {
                columns: 3
                spacing: Theme.grid
                Repeater {
                    model: [5, 10, 15, 20, 30, 60]
                    VelkButton {
                        objectName: "delay" + modelData
                        width: 100
                        kind: "plain"
                        enabled: !!view.vm && view.vm.EnableButtons
                        text: modelData + "'"
                        onClicked: view.dialog.delay(modelData)
                    }
                }
            }
            VelkButton {
                objectName: "delayCustom"
                width: 316
                kind: "plain"
                enabled: !!view.vm && view.vm.EnableButtons
                text: Tr.text("DelayCustomText/Text", Tr.revision)
                onClicked: view.dialog.delayCustom()
            }
            Row {
                spacing: Theme.grid
                VelkButton {
                    objectName: "delayHold"
                    width: 154
                    kind: "secondary"
                    enabled: !!view.vm && view.vm.EnableButtons
                    text: Tr.text("Hold", Tr.revision)
                    onClicked: view.dialog.hold()
                }
                VelkButton {
                    objectName: "delayClear"
                    width: 154
                    kind: "plain"
                    enabled: !!view.vm && view.vm.EnableButtons
                    text: Tr.text("DelayClearText/Text", Tr.revision)
                    onClicked: view.dialog.clear()
                }
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "delayCancel"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.cancel()
        }
        VelkButton {
            objectName: "delayApply"
            main: true
            text: Tr.text("DelayApplyText/Text", Tr.revision)
            onClicked: view.dialog.apply()
        }
    }
}
