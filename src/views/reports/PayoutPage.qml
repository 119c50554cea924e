import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// Payouts: the entry form (who pays out, when, the payment type, the category, to whom, the
// description and the amount from the keypad; record a new payout or save an edit) and the
// payouts of a day, each with its edit, void and print buttons.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property int gap: Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    PayoutPageController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo()
    }

    Row {
        id: pivot
        objectName: "payoutPivot"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 2 * page.gap
        spacing: page.gap
        VelkButton {
            objectName: "payoutTab_entry"
            main: true
            kind: ctrl.pivotIndex === 0 ? "primary" : "plain"
            text: Tr.text("PayoutEntryTab/Text", Tr.revision)
            onClicked: ctrl.selectPivot(0)
        }
        VelkButton {
            objectName: "payoutTab_history"
            main: true
            kind: ctrl.pivotIndex === 1 ? "primary" : "plain"
            text: Tr.text("PayoutHistoryTab/Text", Tr.revision)
            onClicked: ctrl.selectPivot(1)
        }
    }

    // ---- The entry form
    Flickable {
        id: form
        objectName: "payoutForm"
        visible: ctrl.pivotIndex === 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: pivot.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap
        contentHeight: formColumn.height
        clip: true
        Column {
            id: formColumn
            width: Math.min(form.width, 900)
            spacing: 2 * page.gap
            Row {
                spacing: 4 * page.gap
                Column {
                    Text { text: Tr.text("PayoutByText/Text", Tr.revision); color: Theme.colors.SecondaryTextColor; font.pixelSize: Theme.fontSmall }
                    Text { objectName: "payoutStaff"; text: page.vm.PayoutStaff; color: Theme.colors.PrimaryTextColor; font.pixelSize: Theme.fontTitle }
                }
                Column {
                    Text { text: Tr.text("PayoutTimeText/Text", Tr.revision); color: Theme.colors.SecondaryTextColor; font.pixelSize: Theme.fontSmall }
                    Text { objectName: "payoutTime"; text: page.vm.PayoutTime; color: Theme.colors.PrimaryTextColor; font.pixelSize: Theme.fontTitle }
                }
            }
            Text { text: Tr.text("PayoutTypeText/Text", Tr.revision); color: Theme.colors.SecondaryTextColor; font.pixelSize: Theme.fontSmall }
            Flow {
                width: formColumn.width
                spacing: page.gap
                Repeater {
                    model: page.vm.PaymentTypeList
                    VelkButton {
                        required property var modelData
                        objectName: "payoutType_" + modelData.key.replace(" ", "")
                        kind: page.vm.SelectedPaymentType === modelData.key ? "primary" : "plain"
                        text: modelData.text
                        onClicked: page.vm.SelectedPaymentType = modelData.key
                    }
                }
            }
            Text { text: Tr.text("PayoutCategoryText/Text", Tr.revision); color: Theme.colors.SecondaryTextColor; font.pixelSize: Theme.fontSmall }
            Flow {
                width: formColumn.width
                spacing: page.gap
                Repeater {
                    model: page.vm.PayoutCategoryList
                    VelkButton {
                        required property string modelData
                        required property int index
                        objectName: "payoutCategory_" + index
                        kind: page.vm.SelectedCategory === modelData ? "primary" : "plain"
                        text: modelData
                        onClicked: page.vm.SelectedCategory = modelData
                    }
                }
            }
            FormTextField {
                objectName: "payoutToText"
                width: 420
                label: Tr.text("PayoutToText/Text", Tr.revision)
                text: page.vm.PayoutTo
                readonly property string value: page.vm.PayoutTo
                onValueChanged: text = value
                input.onActiveFocusChanged: if (!input.activeFocus) page.vm.PayoutTo = input.text
                input.onAccepted: page.vm.PayoutTo = input.text
            }
            FormTextField {
                objectName: "payoutDescriptionText"
                width: formColumn.width
                label: Tr.text("PayoutDescriptionText/Text", Tr.revision)
                text: page.vm.Description
                readonly property string value: page.vm.Description
                onValueChanged: text = value
                input.onActiveFocusChanged: if (!input.activeFocus) page.vm.Description = input.text
                input.onAccepted: page.vm.Description = input.text
            }
            Row {
                spacing: 2 * page.gap
                VelkButton {
                    objectName: "payoutAmountButton"
                    main: true
                    width: 260
                    kind: "plain"
                    text: Tr.text("PayoutAmountText/Text", Tr.revision) + "  " + page.vm.AmountText
                    Accessible.name: text
                    onClicked: ctrl.payoutAmount()
                }
                VelkButton {
                    objectName: "payoutRecordButton"
                    main: true
                    visible: page.vm.IsNewPayout
                    text: Tr.text("PayoutRecordText/Text", Tr.revision)
                    onClicked: ctrl.recordPayout()
                }
                VelkButton {
                    objectName: "payoutSaveButton"
                    main: true
                    visible: !page.vm.IsNewPayout
                    text: Tr.text("PayoutSaveText/Text", Tr.revision)
                    onClicked: ctrl.savePayout()
                }
                VelkButton {
                    objectName: "payoutNewButton"
                    main: true
                    kind: "secondary"
                    text: Tr.text("PayoutNewText/Text", Tr.revision)
                    onClicked: ctrl.newPayout()
                }
            }
        }
    }

    // ---- The history of a day
    Item {
        id: history
        objectName: "History"
        visible: ctrl.pivotIndex === 1
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: pivot.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap
        Row {
            id: dateBar
            spacing: page.gap
            VelkButton {
                objectName: "payoutPrevDate"
                kind: "plain"
                text: "\u25C0"
                Accessible.name: "previous day"
                onClicked: ctrl.previousDate()
            }
            VelkButton {
                id: dateButton
                objectName: "payoutDateButton"
                width: 240
                kind: "plain"
                text: page.vm.SelectedDate
                onClicked: calendarPopup.open()
            }
            VelkButton {
                objectName: "payoutNextDate"
                kind: "plain"
                text: "\u25B6"
                Accessible.name: "next day"
                onClicked: ctrl.nextDate()
            }
        }
        Popup {
            id: calendarPopup
            objectName: "TransDatePicker"
            y: dateBar.height + page.gap
            x: dateButton.x
            padding: page.gap
            background: Rectangle {
                color: Theme.colors.SurfaceColor
                border.color: Theme.colors.BorderColor
                radius: Theme.radius
            }
            contentItem: CalendarView {
                prefix: "payoutCalendar"
                onPicked: function(year, month, day) {
                    calendarPopup.close()
                    ctrl.dateChanged(new Date(year, month, day))
                }
            }
        }
        ListView {
            id: historyList
            objectName: "payoutHistoryList"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: dateBar.bottom
            anchors.bottom: parent.bottom
            anchors.topMargin: 2 * page.gap
            clip: true
            spacing: page.gap / 2
            model: page.vm.PayoutHistory
            delegate: Rectangle {
                id: payoutRow
                required property var model
                required property int index
                objectName: "payoutRow_" + index
                width: ListView.view.width
                height: Theme.touchMain
                radius: Theme.radius
                color: Theme.colors.SurfaceColor
                border.color: Theme.colors.BorderColor
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 2 * page.gap
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2 * page.gap
                    Text { width: 180; text: payoutRow.model.payoutTime; color: Theme.colors.PrimaryTextColor; font.pixelSize: Theme.fontBody }
                    Text { width: 110; text: payoutRow.model.payoutBy; color: Theme.colors.PrimaryTextColor; font.pixelSize: Theme.fontBody; elide: Text.ElideRight }
                    Text { width: 110; text: payoutRow.model.payoutTo; color: Theme.colors.PrimaryTextColor; font.pixelSize: Theme.fontBody; elide: Text.ElideRight }
                    Text { width: 130; text: payoutRow.model.category; color: Theme.colors.SecondaryTextColor; font.pixelSize: Theme.fontBody; elide: Text.ElideRight }
                    Text { width: 110; text: payoutRow.model.paymentType; color: Theme.colors.SecondaryTextColor; font.pixelSize: Theme.fontBody; elide: Text.ElideRight }
                    Text {
                        objectName: "payoutRowAmount_" + payoutRow.index
                        width: 100
                        text: payoutRow.model.amount
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontBody
                        horizontalAlignment: Text.AlignRight
                    }
                    Text {
                        objectName: "payoutRowStatus_" + payoutRow.index
                        width: 60
                        text: payoutRow.model.status
                        color: Theme.colors.AlertText
                        font.pixelSize: Theme.fontBody
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: page.gap
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: page.gap
                    VelkButton {
                        objectName: "payoutEdit_" + payoutRow.index
                        kind: "plain"
                        text: Tr.text("PayoutEditText/Text", Tr.revision)
                        onClicked: ctrl.editRow(payoutRow.index)
                    }
                    VelkButton {
                        objectName: "payoutVoid_" + payoutRow.index
                        kind: "plain"
                        text: Tr.text("PayoutVoidText/Text", Tr.revision)
                        onClicked: ctrl.voidRow(payoutRow.index)
                    }
                    VelkButton {
                        objectName: "payoutPrint_" + payoutRow.index
                        kind: "plain"
                        text: Tr.text("PayoutPrintText/Text", Tr.revision)
                        onClicked: ctrl.printRow(payoutRow.index)
                    }
                }
            }
            Text {
                anchors.centerIn: parent
                visible: historyList.count === 0
                text: Tr.text("PayoutNoneText/Text", Tr.revision)
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontTitle
            }
        }
    }
}
