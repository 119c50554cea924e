import QtQuick
import VelkPos

// The tip dialog: the preset tips, the keypad entry (an amount or a percentage), and, for an
// order paid by card, the choice between a cash tip and a tip on one of its card payments.
DialogFrame {
    id: view
    objectName: "tipDialog"
    cardWidth: 760
    title: dialog ? dialog.addTipsText : ""
    readonly property var vm: dialog ? dialog.viewModel : null

    Row {
        width: parent.width
        spacing: 3 * Theme.grid
        Column {
            spacing: Theme.grid
            Row {
                spacing: Theme.grid
                VelkButton {
                    objectName: "tipAmountMode"
                    kind: view.vm && !view.vm.IsPercent ? "primary" : "plain"
                    text: "$"
                    onClicked: view.vm.IsPercent = false
                }
                VelkButton {
                    objectName: "tipPercentMode"
                    kind: view.vm && view.vm.IsPercent ? "primary" : "plain"
                    text: "%"
                    onClicked: view.vm.IsPercent = true
                }
            }
            Rectangle {
                width: tipKeypad.implicitWidth
                height: Theme.touchMain
                radius: Theme.radius
                color: Theme.colors.ThemeBackgroundColor
                border.color: Theme.colors.BorderColor
                Text {
                    objectName: "tipDisplayText"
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
                id: tipKeypad
                objectName: "tipKeypad"
                onNumberClicked: (text) => view.dialog.numberClicked(text)
                onDeleteClicked: view.dialog.deleteClicked()
            }
        }
        Column {
            width: parent.width - tipKeypad.implicitWidth - 3 * Theme.grid
            spacing: Theme.grid
            Flow {
                objectName: "tipPresets"
                width: parent.width
                spacing: Theme.grid
                Repeater {
                    model: view.vm ? view.vm.TipValues : []
                    delegate: VelkButton {
                        required property var modelData
                        required property int index
                        objectName: "tipPreset_" + index
                        main: true
                        kind: "secondary"
                        width: (parent.width - Theme.grid) / 2
                        text: modelData.label + "  " + modelData.amount
                        onClicked: view.dialog.presetTip(index)
                    }
                }
            }
            Row {
                visible: !!view.vm && view.vm.HasCreditPayments
                spacing: Theme.grid
                VelkButton {
                    objectName: "tipCashRadio"
                    kind: view.dialog && view.dialog.cashMode ? "primary" : "plain"
                    text: Tr.text("TipCashText/Text", Tr.revision)
                    onClicked: view.dialog.cashChosen()
                }
                VelkButton {
                    objectName: "tipCardRadio"
                    kind: view.dialog && !view.dialog.cashMode ? "primary" : "plain"
                    text: Tr.text("TipCardText/Text", Tr.revision)
                    onClicked: view.dialog.creditChosen()
                }
            }
            Text {
                visible: !!view.vm && view.vm.HasCreditPayments && !!view.dialog && !view.dialog.cashMode
                text: Tr.text("TipCardPaymentsText/Text", Tr.revision) + " " + (view.vm ? view.vm.CreditPayments.length : 0)
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontSmall
            }
            Repeater {
                model: view.vm ? view.vm.CreditPayments : []
                delegate: ListRow {
                    required property var modelData
                    required property int index
                    objectName: "tipCardPayment_" + index
                    width: parent.width
                    selected: view.vm.SelectedIndex === index
                    title: modelData.cardNumber
                    detail: modelData.paid
                    trailing: modelData.tips
                    onClicked: view.vm.SelectedIndex = index
                }
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "tipCloseBtn"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: view.dialog.closeDialog()
        }
        VelkButton {
            objectName: "tipDoneBtn"
            main: true
            text: Tr.text("DoneText/Text", Tr.revision)
            onClicked: view.dialog.done()
        }
    }
}
