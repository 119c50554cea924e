import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// A text dialog without keypad (the system's keyboard types), with an optional second button.
DialogFrame {
    id: view
    objectName: "noKeypadInputDialog"
    title: dialog ? dialog.header : ""
    onShownChanged: if (shown) field.forceActiveFocus()

    Text {
        objectName: "inputMessage"
        visible: text.length > 0
        width: parent.width
        text: view.dialog ? view.dialog.message : ""
        wrapMode: Text.Wrap
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontBody
    }
    TextField {
        id: field
        objectName: "inputValue"
        width: parent.width
        height: Theme.touch
        font.pixelSize: Theme.fontBody
        color: Theme.colors.PrimaryTextColor
        text: view.dialog ? view.dialog.inputValue : ""
        onTextEdited: view.dialog.inputValue = text
        Keys.onReturnPressed: view.dialog.ok()
        Keys.onEnterPressed: view.dialog.ok()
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
            objectName: "secondaryBtn"
            visible: !!view.dialog && view.dialog.secondaryVisible
            kind: "secondary"
            text: view.dialog ? view.dialog.secondaryText : ""
            onClicked: view.dialog.secondary()
        }
        VelkButton {
            objectName: "confirmBtn"
            text: view.dialog ? view.dialog.confirmText : ""
            onClicked: view.dialog.ok()
        }
    }
}
