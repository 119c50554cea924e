import QtQuick
import VelkPos

// The quick-pay amount dialog: the store's logo, the offered amounts (a tap takes one and
// closes) beside the entry and its keypad; the keyboard's digit row types too.
DialogFrame {
    id: view
    objectName: "quickPayDialog"
    cardWidth: 560
    readonly property var vm: dialog ? dialog.viewModel : null

    Image {
        objectName: "quickPayLogo"
        anchors.horizontalCenter: parent.horizontalCenter
        height: 48
        width: parent.width
        fillMode: Image.PreserveAspectFit
        source: view.dialog ? view.dialog.storeLogo : ""
    }
    Row {
        width: parent.width
        spacing: 3 * Theme.grid
        Column {
            width: parent.width - keypadColumn.width - 3 * Theme.grid
            spacing: Theme.grid
            Repeater {
                model: view.vm ? view.vm.QuickPay : []
                delegate: VelkButton {
                    required property var modelData
                    required property int index
                    objectName: "quickPayAmount_" + index
                    width: parent.width
                    kind: "secondary"
                    main: true
                    text: modelData
                    onClicked: view.dialog.quickAmount(modelData)
                }
            }
        }
        Column {
            id: keypadColumn
            width: quickKeypad.implicitWidth
            spacing: Theme.grid
            Rectangle {
                width: parent.width
                height: Theme.touchMain
                radius: Theme.radius
                color: Theme.colors.ThemeBackgroundColor
                border.color: Theme.colors.BorderColor
                Text {
                    objectName: "quickPayInput"
                    anchors.fill: parent
                    anchors.margins: 2 * Theme.grid
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    text: view.vm ? view.vm.DisplayText : ""
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontLarge
                }
            }
            KeypadUserControl {
                id: quickKeypad
                onNumberClicked: (text) => view.dialog.numberClicked(text)
                onDeleteClicked: view.dialog.deleteClicked()
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "quickPayCancel"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.cancel()
        }
        VelkButton {
            objectName: "quickPayDone"
            main: true
            text: Tr.text("DoneText/Text", Tr.revision)
            onClicked: view.dialog.done()
        }
    }
}
