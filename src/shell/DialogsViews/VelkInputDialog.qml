import QtQuick
import VelkPos

// A keypad dialog for one value: the input box shows the value in its kind's form (money,
// telephone number, weight, text); keys on screen or on a keyboard; Enter confirms.
DialogFrame {
    id: view
    objectName: dialog && dialog.hasHistory ? "inputDialogA" : "inputDialog"
    cardWidth: 420
    title: dialog ? dialog.title : ""

    Rectangle {
        width: parent.width
        height: Theme.touchMain
        radius: Theme.radius
        color: Theme.colors.ThemeBackgroundColor
        border.color: Theme.colors.BorderColor
        Text {
            objectName: "inputText"
            anchors.fill: parent
            anchors.margins: 2 * Theme.grid
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            text: view.dialog ? view.dialog.viewModel.displayText : ""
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
            objectName: "historyBtn"
            visible: !!view.dialog && view.dialog.hasHistory
            kind: "secondary"
            text: Tr.text("HistoryBtn/Content", Tr.revision)
            onClicked: view.dialog.history()
        }
        VelkButton {
            objectName: "confirmBtn"
            main: true
            text: view.dialog ? view.dialog.confirmText : ""
            onClicked: view.dialog.ok()
        }
    }
}
