import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// The card transactions: the day or the open transactions, the search, the grid with its
// sortable columns, and beside it the tip keypad and the actions.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property int gap: Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    CreditTransactionsPageController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo(page.navigationParameter)
    }
    Component.onDestruction: ctrl.destroyed()

    // Column key, its header's text key and its share of the grid's width.
    readonly property var columns: [
        { key: "seqnum", title: "CCInvoiceColumn/Text", role: "invoiceNumber", share: 0.09, money: false },
        { key: "", title: "CCServerColumn/Text", role: "serverName", share: 0.10, money: false },
        { key: "sale", title: "CCSaleColumn/Text", role: "saleAmount", share: 0.09, money: true },
        { key: "tip", title: "CCTipColumn/Text", role: "tipAmount", share: 0.08, money: true },
        { key: "total", title: "CCTotalColumn/Text", role: "totalAmount", share: 0.09, money: true },
        { key: "cnn", title: "CCCardColumn/Text", role: "cardNum", share: 0.12, money: false },
        { key: "expire", title: "CCExpireColumn/Text", role: "expDate", share: 0.07, money: false },
        { key: "type", title: "CCTypeColumn/Text", role: "cardType", share: 0.08, money: false },
        { key: "auth", title: "CCAuthColumn/Text", role: "authCode", share: 0.08, money: false },
        { key: "status", title: "CCStatusColumn/Text", role: "status", share: 0.12, money: false },
        { key: "closed", title: "CCClosedColumn/Text", role: "batchedText", share: 0.08, money: false }
    ]

    // ---- Day, open transactions and search
    Row {
        id: topBar
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 2 * page.gap
        spacing: page.gap
        height: Theme.touchMain

        VelkButton {
            objectName: "ccPrevDateButton"
            width: Theme.touchMain
            height: parent.height
            kind: "plain"
            glyph: "\uE76B"
            Accessible.name: Tr.text("CCPrevDay/Text", Tr.revision)
            onClicked: ctrl.prevDate()
        }
        VelkButton {
            objectName: "ccDateButton"
            width: 220
            height: parent.height
            kind: page.vm.openTrans ? "plain" : "primary"
            text: page.vm.startString
            onClicked: datePopup.open()
        }
        VelkButton {
            objectName: "ccNextDateButton"
            width: Theme.touchMain
            height: parent.height
            kind: "plain"
            glyph: "\uE76C"
            Accessible.name: Tr.text("CCNextDay/Text", Tr.revision)
            onClicked: ctrl.nextDate()
        }
        VelkButton {
            objectName: "ccOpenTransactionsButton"
            width: 220
            height: parent.height
            kind: page.vm.openTrans ? "primary" : "plain"
            text: Tr.text("OpenTransactionsBtn/Content", Tr.revision)
            onClicked: ctrl.openTransactions()
        }
        VelkButton {
            objectName: "ccSearchButton"
            width: 240
            height: parent.height
            kind: "plain"
            glyph: "\uE721"
            text: page.vm.invoiceSearch
            onClicked: ctrl.invoiceSearch()
        }
    }

    Popup {
        id: datePopup
        objectName: "ccDatePopup"
        x: topBar.x
        y: topBar.y + topBar.height + page.gap
        modal: true
        padding: page.gap
        background: Rectangle {
            color: Theme.colors.SurfaceColor
            border.color: Theme.colors.BorderColor
            radius: Theme.radius
        }
        CalendarView {
            prefix: "ccCalendar"
            year: page.vm.startDate.getFullYear()
            month: page.vm.startDate.getMonth()
            selected: page.vm.startDate
            onPicked: (year, month, day) => {
                datePopup.close()
                ctrl.pickDate(year, month, day)
            }
        }
    }

    // ---- The grid
    Rectangle {
        id: grid
        anchors.left: parent.left
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        anchors.right: side.left
        anchors.margins: 2 * page.gap
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        radius: Theme.radius
        clip: true

        Row {
            id: header
            x: page.gap
            width: parent.width - 2 * page.gap
            height: Theme.touch
            Repeater {
                model: page.columns
                Item {
                    required property var modelData
                    objectName: "ccColumn_" + modelData.key
                    width: header.width * modelData.share
                    height: header.height
                    Text {
                        anchors.fill: parent
                        anchors.rightMargin: page.gap
                        text: Tr.text(modelData.title, Tr.revision)
                              + (modelData.key !== "" && ctrl.sortKey === modelData.key ? (ctrl.sortAscending ? " \u25B2" : " \u25BC") : "")
                        color: Theme.colors.SecondaryTextColor
                        font.pixelSize: Theme.fontSmall
                        font.weight: Font.Bold
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: modelData.money ? Text.AlignRight : Text.AlignLeft
                        elide: Text.ElideRight
                    }
                    TapHandler {
                        enabled: modelData.key !== ""
                        onTapped: ctrl.sortColumn(modelData.key)
                    }
                    Accessible.role: Accessible.ColumnHeader
                    Accessible.name: Tr.text(modelData.title, Tr.revision)
                }
            }
        }
        Rectangle {
            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: Theme.colors.BorderColor
        }
        ListView {
            id: rows
            objectName: "ccTransactionList"
            anchors.top: header.bottom
            anchors.topMargin: 1
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            model: page.vm.transactions
            currentIndex: ctrl.selectedIndex
            boundsBehavior: Flickable.StopAtBounds
            delegate: Rectangle {
                id: rowItem
                required property int index
                required property var model
                objectName: "ccRow_" + model.invoiceNumber
                width: rows.width
                height: Theme.touch
                color: ctrl.selectedIndex === index ? Theme.colors.ThemeColorPrimary
                                                    : (index % 2 ? Theme.colors.ThemeBackgroundColor : Theme.colors.SurfaceColor)
                readonly property color textColor: ctrl.selectedIndex === index ? Theme.colors.OnPrimaryText
                                                                                 : Theme.colors.PrimaryTextColor
                Row {
                    x: page.gap
                    width: parent.width - 2 * page.gap
                    height: parent.height
                    Repeater {
                        model: page.columns
                        Text {
                            required property var modelData
                            width: (rows.width - 2 * page.gap) * modelData.share
                            height: parent.height
                            rightPadding: page.gap
                            text: modelData.key === "status" && rowItem.model.notRecorded
                                  ? Tr.text("CCNotRecorded/Text", Tr.revision)
                                  : (rowItem.model[modelData.role] || "")
                            color: modelData.key === "status" && rowItem.model.notRecorded ? Theme.colors.AlertText
                                                                                             : rowItem.textColor
                            font.pixelSize: Theme.fontBody
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: modelData.money ? Text.AlignRight : Text.AlignLeft
                            elide: Text.ElideRight
                        }
                    }
                }
                TapHandler { onTapped: ctrl.selectRow(rowItem.index) }
                Accessible.role: Accessible.Row
                Accessible.name: model.invoiceNumber + " " + model.totalAmount + " " + model.status
            }
        }
        Text {
            objectName: "ccEmptyText"
            anchors.centerIn: parent
            visible: rows.count === 0
            text: Tr.text("CCNoTransactions/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
    }

    // ---- Tip keypad and actions
    Column {
        id: side
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap
        width: Math.max(tipKeypad.implicitWidth, 288)
        spacing: page.gap

        Column {
            width: parent.width
            spacing: page.gap
            visible: ctrl.canTipAdjust
            Text {
                text: Tr.text("CCTipLabel/Text", Tr.revision)
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontSmall
            }
            Rectangle {
                width: parent.width
                height: Theme.touch
                radius: Theme.radius
                color: Theme.colors.SurfaceColor
                border.color: Theme.colors.BorderColor
                Text {
                    objectName: "ccTipAmount"
                    anchors.fill: parent
                    anchors.rightMargin: 2 * page.gap
                    text: ctrl.tipEditable ? ctrl.tipText : "--"
                    color: ctrl.tipEditable ? Theme.colors.PrimaryTextColor : Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontTitle
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    Accessible.name: Tr.text("CCTipLabel/Text", Tr.revision) + " " + text
                }
            }
            KeypadUserControl {
                id: tipKeypad
                objectName: "ccTipKeypad"
                enabled: ctrl.tipEditable
                opacity: enabled ? 1 : 0.5
                onNumberClicked: (text) => ctrl.keypadNumber(text)
                onDeleteClicked: ctrl.keypadDelete()
            }
        }

        Grid {
            columns: 2
            spacing: page.gap
            width: parent.width
            readonly property int cell: (width - page.gap) / 2
            VelkButton {
                objectName: "ccTipAdjustButton"
                width: parent.cell
                main: true
                text: Tr.text("CCTipAdjustBtn/Content", Tr.revision)
                onClicked: ctrl.tipAdjust()
            }
            VelkButton {
                objectName: "ccBatchButton"
                width: parent.cell
                main: true
                kind: "secondary"
                text: Tr.text("CCBatchBtn/Content", Tr.revision)
                onClicked: ctrl.batchClose()
            }
            VelkButton {
                objectName: "ccVoidButton"
                width: parent.cell
                main: true
                kind: "plain"
                text: Tr.text("CCVoidBtn/Content", Tr.revision)
                onClicked: ctrl.voidTransaction()
            }
            VelkButton {
                objectName: "ccRefundButton"
                width: parent.cell
                main: true
                kind: "plain"
                text: Tr.text("CCRefundBtn/Content", Tr.revision)
                onClicked: ctrl.refund()
            }
            VelkButton {
                objectName: "ccSummaryButton"
                width: parent.cell
                main: true
                kind: "plain"
                text: Tr.text("CCSummaryBtn/Content", Tr.revision)
                onClicked: ctrl.summary()
            }
            VelkButton {
                objectName: "ccPrintButton"
                width: parent.cell
                main: true
                kind: "plain"
                glyph: "\uE749"
                text: Tr.text("CCPrintBtn/Content", Tr.revision)
                onClicked: ctrl.print()
            }
        }
    }
}
