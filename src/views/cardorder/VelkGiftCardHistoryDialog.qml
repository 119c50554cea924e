import QtQuick
import VelkPos

// One gift card's history: its issue date and balance, then its transactions (date, kind,
// amount, balance after it, branch); Print and Close.
DialogFrame {
    id: view
    objectName: "giftCardHistoryDialog"
    cardWidth: 760
    title: dialog ? dialog.historyTitle : ""

    Row {
        width: parent.width
        spacing: 4 * Theme.grid
        Text {
            objectName: "giftCardIssueDateText"
            text: view.dialog ? view.dialog.issueDate : ""
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Text {
            objectName: "giftCardHistoryBalanceText"
            text: view.dialog ? view.dialog.balanceText : ""
            Accessible.name: text
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontLarge
            font.weight: Font.Bold
        }
    }
    ListView {
        objectName: "giftCardHistoryList"
        width: parent.width
        height: 360
        clip: true
        model: view.dialog ? view.dialog.history : []
        delegate: ListRow {
            width: ListView.view.width
            title: modelData.date + "  " + modelData.kind
            detail: modelData.branch
            trailing: modelData.amount + "  /  " + modelData.balance
        }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "giftCardHistoryPrintBtn"
            kind: "secondary"
            text: Tr.text("FloorPrintText/Text", Tr.revision)
            onClicked: view.dialog.print()
        }
        VelkButton {
            objectName: "closeBtn"
            kind: "plain"
            text: Tr.text("OrderCloseText/Text", Tr.revision)
            onClicked: view.dialog.close()
        }
    }
}
