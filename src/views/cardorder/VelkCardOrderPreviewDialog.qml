import QtQuick
import VelkPos

// One card order read-only: customer, creation, status, its cards and payments and amounts,
// with reprint and the void and tip adjustment its state offers. A tap outside closes it.
DialogFrame {
    id: view
    objectName: "cardOrderPreviewDialog"
    readonly property var vm: dialog ? dialog.ViewModel : null
    readonly property var order: vm ? vm.CurrentOrder : ({})
    title: order.id ? "#" + order.id : ""
    cardWidth: 760

    Text {
        objectName: "cardOrderPreviewHeaderText"
        width: parent.width
        text: [view.order.status, view.order.created,
               view.order.createdBy ? Tr.text("CardOrderCreatedBy/Text", Tr.revision) + " " + view.order.createdBy : "",
               view.order.customerName]
              .filter(function(t) { return !!t }).join("  ·  ")
        wrapMode: Text.Wrap
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontSmall
    }

    Row {
        width: parent.width
        height: 200
        spacing: 2 * Theme.grid
        Repeater {
            model: [{ name: "Lines", key: "CardOrderLines/Text", list: view.vm ? view.vm.Details : null },
                    { name: "Payments", key: "CardOrderPayments/Text", list: view.vm ? view.vm.Payments : null }]
            Column {
                required property var modelData
                width: (parent.width - 2 * Theme.grid) / 2
                height: parent.height
                spacing: Theme.grid
                Text {
                    text: Tr.text(modelData.key, Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontSmall
                    font.weight: Font.DemiBold
                }
                ListView {
                    objectName: "cardOrderPreview" + modelData.name
                    width: parent.width
                    height: parent.height - Theme.fontSmall - 2 * Theme.grid
                    clip: true
                    model: modelData.list
                    delegate: Item {
                        id: line
                        required property string name
                        required property string amount
                        width: ListView.view.width
                        height: Theme.touch
                        Text {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width * 0.6
                            text: line.name
                            elide: Text.ElideRight
                            color: Theme.colors.PrimaryTextColor
                            font.pixelSize: Theme.fontBody
                        }
                        Text {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: line.amount
                            color: Theme.colors.PrimaryTextColor
                            font.pixelSize: Theme.fontBody
                        }
                    }
                }
            }
        }
    }

    Column {
        width: parent.width
        Repeater {
            model: [{ key: "CardOrderSubtotal/Text", value: view.order.subtotal, big: false },
                    { key: "CardOrderTips/Text", value: view.order.tips, big: false },
                    { key: "CardOrderTotal/Text", value: view.order.total, big: true }]
            Item {
                required property var modelData
                width: parent.width
                height: modelData.big ? Theme.touch : Theme.touch * 0.75
                Text {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.text(modelData.key, Tr.revision)
                    color: modelData.big ? Theme.colors.PrimaryTextColor : Theme.colors.SecondaryTextColor
                    font.pixelSize: modelData.big ? Theme.fontTitle : Theme.fontBody
                }
                Text {
                    objectName: "cardOrderPreview_" + modelData.key.split("/")[0]
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.value || ""
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: modelData.big ? Theme.fontTitle : Theme.fontBody
                    font.weight: modelData.big ? Font.DemiBold : Font.Normal
                }
            }
        }
    }

    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "cardOrderPreviewVoidButton"
            visible: !!view.vm && view.vm.CanVoid
            kind: "plain"
            text: Tr.text("CardOrderVoid/Text", Tr.revision)
            onClicked: view.dialog.voidOrder()
        }
        VelkButton {
            objectName: "cardOrderPreviewTipButton"
            visible: !!view.vm && view.vm.CanTipAdjust
            kind: "plain"
            text: Tr.text("CardOrderTipAdjust/Text", Tr.revision)
            onClicked: view.dialog.tipAdjust()
        }
        VelkButton {
            objectName: "cardOrderPreviewPrintButton"
            kind: "plain"
            enabled: !!view.dialog && view.dialog.printEnabled
            text: Tr.text("CardOrderPrint/Text", Tr.revision)
            onClicked: view.dialog.print()
        }
        VelkButton {
            objectName: "cardOrderPreviewCloseButton"
            kind: "primary"
            text: Tr.text("CardOrderClose/Text", Tr.revision)
            onClicked: view.dialog.close()
        }
    }
}
