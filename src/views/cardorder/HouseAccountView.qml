import QtQuick
import VelkPos

// A house account: who holds it and its figures, its details or its transactions (of the last
// six months, or of a day picked on the calendar), changing the account and loading credit.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property var account: vm.HouseAccount
    readonly property int gap: Theme.grid
    property bool historyShown: false
    property var pickedDay: null
    color: Theme.colors.ThemeBackgroundColor

    HouseAccountController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo(page.navigationParameter)
    }

    // ---- Account summary and actions
    Rectangle {
        id: summary
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap
        width: 360
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        Column {
            anchors.fill: parent
            anchors.margins: 3 * page.gap
            spacing: 2 * page.gap
            Text {
                objectName: "houseAccountCustomerName"
                width: parent.width
                text: page.account.customerName || ""
                wrapMode: Text.Wrap
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }
            Text {
                width: parent.width
                text: page.account.accountNumber ? "#" + page.account.accountNumber : ""
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontBody
            }
            Repeater {
                model: [{ key: "HouseAccountBalance/Text", field: "currentBalance", name: "Balance" },
                        { key: "HouseAccountLimit/Text", field: "creditLimit", name: "Limit" },
                        { key: "HouseAccountAvailable/Text", field: "availableCredit", name: "Available" }]
                Column {
                    required property var modelData
                    width: parent.width
                    Text {
                        text: Tr.text(modelData.key, Tr.revision)
                        color: Theme.colors.SecondaryTextColor
                        font.pixelSize: Theme.fontSmall
                    }
                    Text {
                        objectName: "houseAccount" + modelData.name
                        text: page.account[modelData.field] || ""
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontTitle
                    }
                }
            }
            Item { width: 1; height: page.gap }
            VelkButton {
                objectName: "houseAccountLoadButton"
                width: parent.width
                main: true
                enabled: page.vm.HasAccount
                text: Tr.text("HouseAccountLoad/Text", Tr.revision)
                onClicked: ctrl.reload()
            }
            VelkButton {
                objectName: "houseAccountChangeButton"
                width: parent.width
                kind: "plain"
                text: Tr.text("HouseAccountChange/Text", Tr.revision)
                onClicked: ctrl.changeCustomer()
            }
        }
    }

    // ---- Details or history
    Row {
        id: tabs
        anchors.left: summary.right
        anchors.top: parent.top
        anchors.margins: 2 * page.gap
        spacing: page.gap
        VelkButton {
            objectName: "Details"
            kind: page.historyShown ? "plain" : "primary"
            text: Tr.text("HouseAccountDetails/Text", Tr.revision)
            onClicked: page.historyShown = false
        }
        VelkButton {
            objectName: "History"
            kind: page.historyShown ? "primary" : "plain"
            text: Tr.text("HouseAccountHistory/Text", Tr.revision)
            onClicked: {
                page.historyShown = true
                page.pickedDay = null
                ctrl.showHistory()
            }
        }
    }

    Rectangle {
        id: body
        anchors.left: summary.right
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        clip: true

        Column {
            objectName: "houseAccountDetails"
            visible: !page.historyShown
            anchors.fill: parent
            anchors.margins: 3 * page.gap
            spacing: 2 * page.gap
            Repeater {
                model: [{ key: "HouseAccountNumber/Text", field: "accountNumber" },
                        { key: "HouseAccountPhones/Text", field: "phones" },
                        { key: "HouseAccountEmail/Text", field: "email" },
                        { key: "HouseAccountBalance/Text", field: "currentBalance" },
                        { key: "HouseAccountLimit/Text", field: "creditLimit" },
                        { key: "HouseAccountAvailable/Text", field: "availableCredit" }]
                Row {
                    required property var modelData
                    width: parent.width
                    Text {
                        width: parent.width * 0.35
                        text: Tr.text(modelData.key, Tr.revision)
                        color: Theme.colors.SecondaryTextColor
                        font.pixelSize: Theme.fontBody
                    }
                    Text {
                        width: parent.width * 0.65
                        text: page.account[modelData.field] || "—"
                        elide: Text.ElideRight
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontBody
                    }
                }
            }
        }

        Item {
            objectName: "houseAccountHistory"
            visible: page.historyShown
            anchors.fill: parent
            anchors.margins: 2 * page.gap

            readonly property var columns: [
                { key: "HouseAccountActivityColumn/Text", role: "activity", w: 0.16, right: false },
                { key: "HouseAccountTimeColumn/Text", role: "time", w: 0.3, right: false },
                { key: "HouseAccountLocationColumn/Text", role: "location", w: 0.22, right: false },
                { key: "HouseAccountAmountColumn/Text", role: "amount", w: 0.16, right: true },
                { key: "HouseAccountBalanceColumn/Text", role: "balance", w: 0.16, right: true }]

            Column {
                id: dayPicker
                anchors.right: parent.right
                anchors.top: parent.top
                spacing: page.gap
                VelkButton {
                    objectName: "houseAccountAllDates"
                    width: calendar.width
                    kind: page.pickedDay ? "plain" : "primary"
                    text: Tr.text("HouseAccountAllDates/Text", Tr.revision)
                    onClicked: {
                        page.pickedDay = null
                        ctrl.showHistory()
                    }
                }
                CalendarView {
                    id: calendar
                    prefix: "houseAccountCalendar"
                    selected: page.pickedDay
                    onPicked: function(year, month, day) {
                        page.pickedDay = new Date(year, month - 1, day)
                        ctrl.dateChanged(page.pickedDay)
                    }
                }
            }

            Item {
                id: grid
                anchors.left: parent.left
                anchors.right: dayPicker.left
                anchors.rightMargin: 2 * page.gap
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                readonly property var columns: parent.columns
                Row {
                    id: header
                    width: parent.width
                    height: Theme.touch
                    Repeater {
                        model: grid.columns
                        Text {
                            required property var modelData
                            width: header.width * modelData.w
                            height: header.height
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: modelData.right ? Text.AlignRight : Text.AlignLeft
                            text: Tr.text(modelData.key, Tr.revision)
                            color: Theme.colors.SecondaryTextColor
                            font.pixelSize: Theme.fontSmall
                            font.weight: Font.DemiBold
                        }
                    }
                }
                ListView {
                    id: historyList
                    objectName: "HistoryGrid"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: header.bottom
                    anchors.bottom: parent.bottom
                    clip: true
                    model: page.vm.History
                    delegate: Row {
                        id: entry
                        required property int index
                        required property string activity
                        required property string time
                        required property string location
                        required property string amount
                        required property string balance
                        width: ListView.view.width
                        height: Theme.touch
                        Repeater {
                            model: grid.columns
                            Text {
                                required property var modelData
                                width: entry.width * modelData.w
                                height: entry.height
                                verticalAlignment: Text.AlignVCenter
                                horizontalAlignment: modelData.right ? Text.AlignRight : Text.AlignLeft
                                text: entry[modelData.role]
                                elide: Text.ElideRight
                                color: Theme.colors.PrimaryTextColor
                                font.pixelSize: Theme.fontBody
                            }
                        }
                    }
                }
                Text {
                    anchors.centerIn: historyList
                    visible: historyList.count === 0
                    text: Tr.text("HouseAccountNoHistory/Text", Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontBody
                }
            }
        }
    }
}
