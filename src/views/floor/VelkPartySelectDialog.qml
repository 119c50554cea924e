import QtQuick
import VelkPos

// The parties that may be combined into one party: tap to choose (the oldest choice goes when
// the limit is passed), then confirm.
DialogFrame {
    id: view
    objectName: "partySelectDialog"
    title: dialog ? dialog.Header : ""

    Text {
        width: parent.width
        text: view.dialog ? (view.dialog.ErrorText !== "" ? view.dialog.ErrorText
                                                          : view.dialog.PartyName + " " + view.dialog.Message) : ""
        wrapMode: Text.Wrap
        color: view.dialog && view.dialog.ErrorText !== "" ? Theme.colors.AlertText : Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontBody
    }
    ListView {
        objectName: "partySelectList"
        width: parent.width
        height: Math.min(contentHeight, 5 * (Theme.touch + Theme.grid))
        clip: true
        model: view.dialog ? view.dialog.Parties : []
        delegate: ListRow {
            objectName: "partySelect_" + modelData.partyId
            width: ListView.view.width
            selected: modelData.selected
            title: modelData.tables
            detail: modelData.createdBy + "  (" + modelData.size + ")"
            trailing: modelData.amountDue
            onClicked: view.dialog.toggle(modelData.partyId)
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "partySelectClose"
            kind: "plain"
            text: Tr.text("FloorCloseText/Text", Tr.revision)
            onClicked: view.dialog.close()
        }
        VelkButton {
            objectName: "partySelectCombine"
            text: view.dialog ? view.dialog.CTA : ""
            onClicked: view.dialog.combine()
        }
    }
}
