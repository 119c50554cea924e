import QtQuick
import VelkPos

// One party's orders (a tap opens one) and the party actions.
DialogFrame {
    id: view
    objectName: "tablePartyDialog"
    title: dialog ? dialog.Header : ""
    cardWidth: 720

    ListView {
        objectName: "partyOrderList"
        width: parent.width
        height: Math.min(contentHeight, 5 * (Theme.touch + Theme.grid))
        clip: true
        model: view.dialog ? view.dialog.Orders : null
        delegate: ListRow {
            objectName: "partyOrder_" + model.orderId
            width: ListView.view.width
            title: "#" + model.number + "  ·  " + model.status
            detail: model.seatTime + "  (" + model.seatDuration + ")  " + model.staff
            trailing: model.amountDue
            onClicked: view.dialog.orderTapped(model.orderId)
        }
    }
    Flow {
        width: parent.width
        spacing: Theme.grid
        Repeater {
            // ActionType values: combine checks, print check, switch table, combine party, clear.
            model: [{ action: 38, key: "FloorCombineChecksText/Text", name: "CombineCheck" },
                    { action: 50, key: "FloorPrintCheckText/Text", name: "PrintCheck" },
                    { action: 39, key: "FloorChangeTableText/Text", name: "ChangeTable" },
                    { action: 49, key: "FloorCombinePartyText/Text", name: "CombineParty" },
                    { action: 47, key: "FloorClearPartyText/Text", name: "ClearParty" }]
            VelkButton {
                objectName: "party" + modelData.name + "Button"
                kind: "plain"
                enabled: modelData.action !== 38 || (view.dialog && view.dialog.CombineCheck)
                text: Tr.text(modelData.key, Tr.revision)
                onClicked: view.dialog.action(modelData.action)
            }
        }
    }
    VelkButton {
        objectName: "partyDialogClose"
        anchors.right: parent.right
        kind: "plain"
        text: Tr.text("FloorCloseText/Text", Tr.revision)
        onClicked: view.dialog.close()
    }
}
