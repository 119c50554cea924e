import QtQuick
import VelkPos

// The voucher sub-view: the number box (Enter applies it), the vouchers on the order with a
// remove button each, their total and the amount due.
Item {
    id: view
    objectName: "voucherView"
    anchors.fill: parent
    property alias controller: ctrl

    VoucherViewController { id: ctrl }
    Component.onCompleted: ctrl.navigatedTo()

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
    }
    Column {
        anchors.fill: parent
        anchors.margins: 2 * Theme.grid
        spacing: 2 * Theme.grid
        Text {
            text: Tr.text("VoucherNumberText/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Rectangle {
            width: parent.width
            height: Theme.touchMain
            radius: Theme.radius
            color: Theme.colors.ThemeBackgroundColor
            border.color: Theme.colors.BorderColor
            TextInput {
                id: box
                objectName: "voucherCodeBox"
                anchors.fill: parent
                anchors.margins: 2 * Theme.grid
                verticalAlignment: TextInput.AlignVCenter
                focus: true
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontLarge
                function apply() {
                    const typed = text
                    text = ""
                    ctrl.voucherEnter(typed)
                }
                Keys.onReturnPressed: apply()
                Keys.onEnterPressed: apply()
            }
        }
        Repeater {
            model: ctrl.voucherList
            delegate: Item {
                required property var modelData
                required property int index
                width: parent.width
                height: Theme.touch
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.number
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2 * Theme.grid
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.paid
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontBody
                    }
                    VelkButton {
                        objectName: "deleteVoucher_" + index
                        kind: "danger"
                        text: Tr.text("RemoveText/Text", Tr.revision)
                        onClicked: ctrl.deleteVoucher(modelData.number)
                    }
                }
            }
        }
        Text {
            objectName: "voucherTotal"
            text: Tr.text("VoucherTotalText/Text", Tr.revision) + " " + ctrl.totalVoucherAmount
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontTitle
        }
        Text {
            text: Tr.text("PaymentAmountDueText/Text", Tr.revision) + " " + ctrl.amountDue
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        VelkButton {
            objectName: "voucherCloseButton"
            kind: "plain"
            text: Tr.text("CancelText/Content", Tr.revision)
            onClicked: ctrl.close()
        }
    }
}
