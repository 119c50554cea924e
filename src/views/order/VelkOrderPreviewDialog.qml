import QtQuick
import VelkPos

// The current order read-only: header, lines, totals and balance, with the actions its status
// offers (hidden when the caller allows none); print keeps the dialog open.
DialogFrame {
    id: view
    objectName: "orderPreviewDialog"
    readonly property var vm: dialog ? dialog.ViewModel : null
    readonly property var order: vm ? vm.CurrentOrder : ({})
    readonly property int flags: vm ? vm.OrderActionFlags : 0
    title: order.orderNumber ? "#" + order.orderNumber + "  " + (vm ? vm.OrderType : "") : ""
    cardWidth: 900

    Text {
        objectName: "orderPreviewHeaderText"
        width: parent.width
        text: [view.order.status, view.order.created, view.order.serverName,
               view.order.tableName ? Tr.text("OrderTableText/Text", Tr.revision) + " " + view.order.allTableNames : "",
               view.order.guests > 0 ? Tr.text("OrderGuestsText/Text", Tr.revision) + " " + view.order.guests : "",
               view.order.customerName, view.order.customerPhone, view.order.customerAddress]
              .filter(function(t) { return !!t }).join("  ·  ")
        wrapMode: Text.Wrap
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontSmall
    }
    Text {
        objectName: "orderPreviewCombinedText"
        width: parent.width
        visible: text.length > 0
        text: [view.order.combinedTables ? Tr.text("PreviewCombinedTablesText/Text", Tr.revision) + " " + view.order.combinedTables : "",
               view.order.combinedOrders ? Tr.text("PreviewCombinedOrdersText/Text", Tr.revision) + " " + view.order.combinedOrders : ""]
              .filter(function(t) { return !!t }).join("  ·  ")
        wrapMode: Text.Wrap
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontSmall
    }
    Text {
        objectName: "orderPreviewNoteText"
        width: parent.width
        visible: text.length > 0
        text: view.order.note || ""
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontSmall
        font.italic: true
    }
    Row {
        width: parent.width
        height: 320
        spacing: 2 * Theme.grid
        ListView {
            objectName: "orderPreviewLineList"
            width: parent.width * 0.6
            height: parent.height
            clip: true
            model: view.vm ? view.vm.OrderView : null
            delegate: OrderRowDelegate {
                width: ListView.view.width
                rowModel: model
                rowIndex: index
            }
        }
        Flickable {
            width: parent.width * 0.4 - 2 * Theme.grid
            height: parent.height
            contentHeight: previewFigures.height
            clip: true
            OrderFigures {
                id: previewFigures
                objectName: "orderPreviewFigures"
                width: parent.width
                model: view.vm ? view.vm.Figures : null
                fontSize: Theme.fontBody
                totalSize: Theme.fontTitle
            }
        }
    }
    Flow {
        width: parent.width
        spacing: Theme.grid
        Repeater {
            model: [{ bit: 16, key: "FloorOpenOrderText/Text", name: "Open" },
                    { bit: 8, key: "FloorVoidText/Text", name: "Void" },
                    { bit: 4, key: "FloorReopenText/Text", name: "Reopen" },
                    { bit: 2, key: "FloorTipText/Text", name: "TipAdjust" },
                    { bit: 1, key: "FloorPayText/Text", name: "Pay" }]
            VelkButton {
                objectName: "orderPreview" + modelData.name + "Button"
                visible: !!view.vm && view.vm.CanAction && (view.flags & modelData.bit) !== 0
                kind: modelData.bit === 1 ? "primary" : "plain"
                text: Tr.text(modelData.key, Tr.revision)
                onClicked: {
                    if (modelData.bit === 16) view.dialog.loadOrder()
                    else if (modelData.bit === 8) view.dialog.voidOrder()
                    else if (modelData.bit === 4) view.dialog.reopenOrder()
                    else if (modelData.bit === 2) view.dialog.tipAdjust()
                    else view.dialog.pay()
                }
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "orderPreviewUnlockButton"
            visible: !!view.vm && view.vm.CanAction
            kind: "plain"
            text: Tr.text("FloorUnlockText/Text", Tr.revision)
            onClicked: view.dialog.unlockOrder()
        }
        VelkButton {
            objectName: "orderPreviewPrintButton"
            kind: "plain"
            enabled: !!view.dialog && view.dialog.printEnabled
            text: Tr.text("FloorPrintText/Text", Tr.revision)
            onClicked: view.dialog.print()
        }
        VelkButton {
            objectName: "orderPreviewCloseButton"
            kind: "plain"
            text: Tr.text("FloorCloseText/Text", Tr.revision)
            onClicked: view.dialog.close()
        }
    }
}
