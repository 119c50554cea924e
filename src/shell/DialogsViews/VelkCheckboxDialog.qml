import QtQuick
import VelkPos

// Check boxes over the caller's rows; the caller reads what was checked.
DialogFrame {
    id: view
    objectName: "checkboxDialog"
    title: dialog ? dialog.title : ""

    Text {
        objectName: "checkboxMessage"
        visible: text.length > 0
        width: parent.width
        text: view.dialog ? view.dialog.message : ""
        wrapMode: Text.Wrap
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontBody
    }
    Repeater {
        model: view.dialog ? view.dialog.options : null
        Rectangle {
            required property int index
            required property string text
            required property bool selected
            required property bool enabled
            objectName: "checkboxRow"
            width: parent ? parent.width : 0
            height: Theme.touch
            color: "transparent"
            opacity: enabled ? 1 : 0.5
            Rectangle {
                id: box
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                radius: 4
                color: parent.selected ? Theme.colors.ThemeColorPrimary : "transparent"
                border.color: Theme.colors.BorderColor
                IconText {
                    anchors.centerIn: parent
                    visible: parent.parent.selected
                    glyph: "\uE73E"
                    color: Theme.colors.OnPrimaryText
                }
            }
            Text {
                anchors.left: box.right
                anchors.leftMargin: 2 * Theme.grid
                anchors.verticalCenter: parent.verticalCenter
                text: parent.text
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontBody
            }
            MouseArea {
                anchors.fill: parent
                onClicked: view.dialog.toggle(parent.index)
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "cancelBtn"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.cancel()
        }
        VelkButton {
            objectName: "okBtn"
            text: Tr.text("OkText/Content", Tr.revision)
            onClicked: view.dialog.ok()
        }
    }
}
