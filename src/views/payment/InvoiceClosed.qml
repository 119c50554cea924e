import QtQuick
import VelkPos

// The invoice of a settled order: its number, the total, paid amount, payment kind and change,
// a receipt reprint, and the done buttons (one leaves the table as it is, the other clears it).
DialogFrame {
    id: view
    objectName: "invoiceClosedDialog"
    cardWidth: 640

    Text {
        objectName: "invoiceOrderNumberText"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: view.dialog ? view.dialog.orderNumberText : ""
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontLarge
        font.weight: Font.Bold
    }
    Repeater {
        model: view.dialog ? [
            { name: "invoiceTotalText", key: "OrderTotalText/Text", value: view.dialog.totalText },
            { name: "invoicePaidText", key: "InvoicePaidText/Text", value: view.dialog.paidText },
            { name: "invoicePaymentText", key: "InvoicePaymentText/Text", value: view.dialog.paymentText },
            { name: "invoiceChangeText", key: "InvoiceChangeText/Text", value: view.dialog.changeText }
        ] : []
        Item {
            required property var modelData
            width: parent.width
            height: Theme.touch
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.text(modelData.key, Tr.revision)
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontTitle
            }
            Text {
                objectName: modelData.name
                Accessible.role: Accessible.StaticText
                Accessible.name: Tr.text(modelData.key, Tr.revision) + " " + text
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.value
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }
        }
    }
    Item {
        id: buttons
        width: parent.width
        height: Theme.touchMain
        readonly property int spacing: 2 * Theme.grid
        readonly property bool fill1: !!view.dialog && view.dialog.doneVisible && view.dialog.button1Fills
        readonly property bool fill2: !!view.dialog && view.dialog.done2Visible && view.dialog.button2Fills
        readonly property real fixed: printBtn.implicitWidth + spacing
            + (doneBtn.visible ? spacing + (fill1 ? 0 : doneBtn.implicitWidth) : 0)
            + (done2Btn.visible ? spacing + (fill2 ? 0 : done2Btn.implicitWidth) : 0) - spacing
        readonly property real share: (width - fixed) / Math.max(1, (fill1 ? 1 : 0) + (fill2 ? 1 : 0))
        Row {
            anchors.fill: parent
            spacing: buttons.spacing
            VelkButton {
                id: printBtn
                objectName: "invoicePrintBtn"
                main: true
                kind: "plain"
                glyph: "\uE749"
                text: Tr.text("InvoicePrintText/Text", Tr.revision)
                onClicked: view.dialog.print()
            }
            VelkButton {
                id: doneBtn
                objectName: "invoiceDoneBtn"
                main: true
                kind: "secondary"
                visible: !!view.dialog && view.dialog.doneVisible
                width: buttons.fill1 ? buttons.share : implicitWidth
                text: view.dialog ? view.dialog.doneText : ""
                onClicked: view.dialog.next()
            }
            VelkButton {
                id: done2Btn
                objectName: "invoiceDone2Btn"
                main: true
                visible: !!view.dialog && view.dialog.done2Visible
                width: buttons.fill2 ? buttons.share : implicitWidth
                text: view.dialog ? view.dialog.done2Text : ""
                onClicked: view.dialog.nextAndClear()
            }
        }
    }
}
