import QtQuick
import VelkPos

// The certificate sub-view: every certificate of the branch with its face value and quantity,
// a clear and a change-quantity button per row, the total and the amount due; OK posts them.
Item {
    id: view
    objectName: "certificateView"
    anchors.fill: parent
    property alias controller: ctrl

    CertificateViewController { id: ctrl }
    Component.onCompleted: ctrl.navigatedTo()

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
    }
    Column {
        anchors.fill: parent
        anchors.margins: 2 * Theme.grid
        spacing: Theme.grid
        Repeater {
            model: ctrl.certificateList
            delegate: Item {
                required property var modelData
                required property int index
                objectName: "certificateRow_" + index
                width: parent.width
                height: Theme.touchMain
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        text: modelData.name
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontBody
                    }
                    Text {
                        text: modelData.amount
                        color: Theme.colors.SecondaryTextColor
                        font.pixelSize: Theme.fontSmall
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.grid
                    Text {
                        objectName: "certificateQty_" + index
                        anchors.verticalCenter: parent.verticalCenter
                        text: "× " + modelData.qty
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontTitle
                    }
                    VelkButton {
                        objectName: "certificateClear_" + index
                        kind: "plain"
                        text: Tr.text("ClearText/Text", Tr.revision)
                        onClicked: ctrl.clearRow(index)
                    }
                    VelkButton {
                        objectName: "certificateChangeQty_" + index
                        kind: "secondary"
                        text: Tr.text("CertificateQtyText/Text", Tr.revision)
                        onClicked: ctrl.changeQty(index)
                    }
                }
            }
        }
        Text {
            objectName: "certificateTotal"
            text: Tr.text("CertificateTotalText/Text", Tr.revision) + " " + ctrl.totalCertificateAmount
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontTitle
        }
        Text {
            text: Tr.text("PaymentAmountDueText/Text", Tr.revision) + " " + ctrl.amountDue
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Row {
            spacing: 2 * Theme.grid
            VelkButton {
                objectName: "certificateCloseButton"
                kind: "plain"
                text: Tr.text("CancelText/Content", Tr.revision)
                onClicked: ctrl.close()
            }
            VelkButton {
                objectName: "certificateOkButton"
                main: true
                text: Tr.text("OkText/Content", Tr.revision)
                onClicked: ctrl.ok()
            }
        }
    }
}
