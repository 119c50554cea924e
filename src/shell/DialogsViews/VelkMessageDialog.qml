import QtQuick
import VelkPos

// A message with a cancel and an OK button (both always shown).
DialogFrame {
    id: view
    objectName: "messageDialog"
    Text {
        objectName: "dialogMessage"
        width: parent.width
        text: view.dialog ? view.dialog.message : ""
        wrapMode: Text.Wrap
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontBody
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "cancelBtn"
            kind: "plain"
            text: view.dialog ? view.dialog.cancelText : ""
            onClicked: view.dialog.cancel()
        }
        VelkButton {
            objectName: "okBtn"
            text: view.dialog ? view.dialog.okText : ""
            onClicked: view.dialog.ok()
        }
    }
}
