import QtQuick
import VelkPos

// The staff passcode: keys on screen or on a keyboard, Enter checks it; a wrong code empties
// the box and shakes it. The close button gives up.
DialogFrame {
    id: view
    objectName: "passcodeDialog"
    cardWidth: 420
    title: dialog ? dialog.promptText : ""
    readonly property int shakes: dialog ? dialog.shakes : 0
    onShakesChanged: shake.restart()

    VelkButton {
        objectName: "passcodeClose"
        anchors.right: parent.right
        kind: "plain"
        glyph: "\uE8BB"
        onClicked: view.dialog.close()
    }
    Rectangle {
        objectName: "passcodeBox"
        width: parent.width
        height: Theme.touchMain
        radius: Theme.radius
        color: Theme.colors.ThemeBackgroundColor
        border.color: Theme.colors.BorderColor
        transform: Translate { id: offset }
        Text {
            objectName: "passcodeDots"
            anchors.centerIn: parent
            text: view.dialog ? "\u25CF".repeat(view.dialog.viewModel.Passcode.length) : ""
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontLarge
            font.letterSpacing: Theme.grid
        }
        SequentialAnimation {
            id: shake
            NumberAnimation { target: offset; property: "x"; to: -16; duration: 50 }
            NumberAnimation { target: offset; property: "x"; to: 16; duration: 80 }
            NumberAnimation { target: offset; property: "x"; to: -10; duration: 70 }
            NumberAnimation { target: offset; property: "x"; to: 0; duration: 50 }
        }
    }
    KeypadUserControl {
        anchors.horizontalCenter: parent.horizontalCenter
        onNumberClicked: (text) => view.dialog.numberClicked(text)
        onDeleteClicked: view.dialog.backspace()
    }
    VelkButton {
        objectName: "enterBtn"
        width: parent.width
        main: true
        text: view.dialog ? view.dialog.enterText : ""
        onClicked: view.dialog.enter()
    }
}
