import QtQuick
import VelkPos

// One locked order of a table: its lines and totals, send / check / print at once, and the
// order (and, for a party's order, party) actions.
DialogFrame {
    id: view
    objectName: "tableOrderPreviewDialog"
    readonly property var vm: dialog ? dialog.ViewModel : null
    readonly property var order: vm ? vm.Order : ({})
    title: order.orderNumber ? "#" + order.orderNumber + "  " + (order.allTableNames || "") : ""
    cardWidth: 900

    Text {
        objectName: "previewHeaderText"
        width: parent.width
        text: [view.order.created, view.order.serverName,
               Tr.text("OrderGuestsText/Text", Tr.revision) + " " + (view.order.guests || 0)]
              .filter(function(t) { return !!t }).join("  ·  ")
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontSmall
    }
    Text {
        objectName: "previewNoteText"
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
        height: 300
        spacing: 2 * Theme.grid
        ListView {
            objectName: "previewLineList"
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
                objectName: "previewFigures"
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
            // ActionType values; party actions only for a party's order.
            model: [{ action: 13, key: "FloorVoidText/Text", name: "Void", party: false, open: false },
                    { action: 18, key: "FloorDiscountText/Text", name: "Discount", party: false, open: true },
                    { action: 22, key: "FloorTipText/Text", name: "Tip", party: false, open: false },
                    { action: 33, key: "FloorChangeServerText/Text", name: "ChangeServer", party: false, open: true },
                    { action: 38, key: "FloorCombineText/Text", name: "Combine", party: false, open: true },
                    { action: 42, key: "FloorShareTableText/Text", name: "ShareTable", party: false, open: false },
                    { action: 46, key: "ToGoText/Text", name: "ChangeOrderType", party: false, open: true },
                    { action: 41, key: "FloorUnlockText/Text", name: "Unlock", party: false, open: false },
                    { action: 39, key: "FloorChangeTableText/Text", name: "ChangeTable", party: true, open: false },
                    { action: 49, key: "FloorCombinePartyText/Text", name: "CombineParty", party: true, open: false },
                    { action: 47, key: "FloorClearPartyText/Text", name: "ClearTable", party: true, open: false },
                    { action: 24, key: "FloorPayText/Text", name: "Pay", party: false, open: true },
                    { action: 36, key: "FloorSplitText/Text", name: "Split", party: false, open: true }]
            VelkButton {
                objectName: "preview" + modelData.name + "Button"
                kind: modelData.action === 24 ? "primary" : "plain"
                visible: (!modelData.party || (view.vm && view.vm.SupportPartyFunctions))
                         && (!modelData.open || (view.vm && !view.vm.IsClosed))
                enabled: view.dialog && !view.dialog.isBusy
                text: Tr.text(modelData.key, Tr.revision)
                onClicked: view.dialog.action(modelData.action)
            }
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "previewCloseButton"
            kind: "plain"
            text: Tr.text("FloorCloseText/Text", Tr.revision)
            onClicked: view.dialog.close()
        }
        VelkButton {
            objectName: "previewPrintButton"
            kind: "plain"
            enabled: view.dialog && !view.dialog.isBusy
            text: Tr.text("FloorPrintText/Text", Tr.revision)
            onClicked: view.dialog.print()
        }
        VelkButton {
            objectName: "previewCheckButton"
            kind: "secondary"
            visible: view.vm && !view.vm.IsClosed
            enabled: view.dialog && !view.dialog.isBusy
            text: Tr.text("FloorCheckText/Text", Tr.revision)
            onClicked: view.dialog.check()
        }
        VelkButton {
            objectName: "previewSendButton"
            kind: "secondary"
            visible: view.vm && !view.vm.IsClosed
            enabled: view.dialog && !view.dialog.isBusy
            text: Tr.text("SendAll", Tr.revision)
            onClicked: view.dialog.send()
        }
        VelkButton {
            objectName: "previewOpenButton"
            text: Tr.text("FloorOpenOrderText/Text", Tr.revision)
            onClicked: view.dialog.openOrder()
        }
    }
}
