import QtQuick
import VelkPos

// The parties seated at a table: a tap on one opens it; "add party" seats another one.
DialogFrame {
    id: view
    objectName: "tableDialog"
    title: dialog ? dialog.TableName : ""
    cardWidth: 640

    ListView {
        objectName: "tablePartyList"
        width: parent.width
        height: Math.min(contentHeight, 5 * (Theme.touch + Theme.grid))
        clip: true
        model: view.dialog ? view.dialog.Parties : null
        delegate: ListRow {
            objectName: "tableParty_" + model.partyId
            width: ListView.view.width
            title: model.name + "  ·  " + model.status
            detail: model.seatTime + "  (" + model.seatDuration + ")  " + model.createdBy + "  (" + model.orders + ")"
            trailing: model.amountDue
            onClicked: view.dialog.partyTapped(model.partyId)
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "tableDialogClose"
            kind: "plain"
            text: Tr.text("FloorCloseText/Text", Tr.revision)
            onClicked: view.dialog.close()
        }
        VelkButton {
            objectName: "tableDialogAddParty"
            text: Tr.text("FloorAddPartyText/Text", Tr.revision)
            onClicked: view.dialog.addParty()
        }
    }
}
