import QtQuick
import VelkPos

// The summary by card type: a row per card type, the totals, the end of the period, and the
// print and close buttons.
DialogFrame {
    id: view
    objectName: "batchSummaryDialog"
    readonly property var summary: view.dialog ? view.dialog.summary : null
    title: summary && summary.isBatchClose ? Tr.text("BatchSummaryTitle/Text", Tr.revision)
                                           : Tr.text("CardSummaryTitle/Text", Tr.revision)
    cardWidth: 720

    readonly property var shares: [0.24, 0.12, 0.16, 0.16, 0.16, 0.16]

    component Cell: Text {
        property real share
        property bool money: true
        width: view.cardWidth * 0.9 * share
        height: Theme.touch
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontBody
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: money ? Text.AlignRight : Text.AlignLeft
        elide: Text.ElideRight
    }

    Text {
        objectName: "batchSummaryTo"
        text: Tr.text("BatchSummaryTo/Text", Tr.revision) + " " + (view.summary ? view.summary.toText : "")
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontSmall
    }
    Row {
        Cell { share: view.shares[0]; money: false; color: Theme.colors.SecondaryTextColor; text: Tr.text("CCTypeColumn/Text", Tr.revision) }
        Cell { share: view.shares[1]; color: Theme.colors.SecondaryTextColor; text: Tr.text("BatchCountColumn/Text", Tr.revision) }
        Cell { share: view.shares[2]; color: Theme.colors.SecondaryTextColor; text: Tr.text("CCSaleColumn/Text", Tr.revision) }
        Cell { share: view.shares[3]; color: Theme.colors.SecondaryTextColor; text: Tr.text("CCTipColumn/Text", Tr.revision) }
        Cell { share: view.shares[4]; color: Theme.colors.SecondaryTextColor; text: Tr.text("BatchReturnColumn/Text", Tr.revision) }
        Cell { share: view.shares[5]; color: Theme.colors.SecondaryTextColor; text: Tr.text("CCTotalColumn/Text", Tr.revision) }
    }
    Repeater {
        objectName: "batchSummaryRows"
        model: view.summary ? view.summary.rows : []
        Row {
            required property var modelData
            objectName: "batchSummaryRow_" + modelData.cardType
            Cell { share: view.shares[0]; money: false; text: modelData.cardType }
            Cell { share: view.shares[1]; text: modelData.count }
            Cell { share: view.shares[2]; text: modelData.sale }
            Cell { share: view.shares[3]; text: modelData.tip }
            Cell { share: view.shares[4]; text: modelData.ret }
            Cell { share: view.shares[5]; text: modelData.total }
        }
    }
    Rectangle {
        width: view.cardWidth * 0.9
        height: 1
        color: Theme.colors.BorderColor
    }
    Row {
        objectName: "batchSummaryTotals"
        Cell { share: view.shares[0]; money: false; font.weight: Font.Bold; text: Tr.text("BatchTotalRow/Text", Tr.revision) }
        Cell { objectName: "batchSummaryCount"; share: view.shares[1]; font.weight: Font.Bold; text: view.summary ? view.summary.countText : "" }
        Cell { objectName: "batchSummarySales"; share: view.shares[2]; font.weight: Font.Bold; text: view.summary ? view.summary.salesText : "" }
        Cell { objectName: "batchSummaryTips"; share: view.shares[3]; font.weight: Font.Bold; text: view.summary ? view.summary.tipsText : "" }
        Cell { objectName: "batchSummaryReturn"; share: view.shares[4]; font.weight: Font.Bold; text: view.summary ? view.summary.returnText : "" }
        Cell { objectName: "batchSummaryTotal"; share: view.shares[5]; font.weight: Font.Bold; text: view.summary ? view.summary.totalText : "" }
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "batchSummaryPrintButton"
            kind: "plain"
            glyph: "\uE749"
            text: Tr.text("CCPrintBtn/Content", Tr.revision)
            onClicked: if (view.summary) view.summary.print()
        }
        VelkButton {
            objectName: "batchSummaryCloseButton"
            text: Tr.text("CloseText/Content", Tr.revision)
            onClicked: view.dialog.cancel()
        }
    }
}
