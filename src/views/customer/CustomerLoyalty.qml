import QtQuick
import VelkPos

// The loyalty page: the member's name, points, credit and level with Reload, Redeem and
// Change member on the details tab; the member's reward history, sortable by column and
// limited to a day, on the history tab. The rules live in CustomerLoyaltyController.
Rectangle {
    id: page
    property alias controller: ctrl
    readonly property var vm: ctrl.viewModel
    readonly property int gap: 2 * Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    CustomerLoyaltyController { id: ctrl }
    Component.onCompleted: ctrl.navigatedTo()

    Row {
        id: tabs
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: page.gap
        spacing: Theme.grid
        VelkButton {
            objectName: "loyaltyDetailsTab"
            kind: ctrl.detailsShown ? "primary" : "plain"
            text: Tr.text("LoyaltyDetailsText/Text", Tr.revision)
            Accessible.role: Accessible.PageTab
            onClicked: ctrl.showDetails()
        }
        VelkButton {
            objectName: "loyaltyHistoryTab"
            kind: ctrl.detailsShown ? "plain" : "primary"
            enabled: page.vm.hasMember
            text: Tr.text("HistoryBtn/Content", Tr.revision)
            Accessible.role: Accessible.PageTab
            onClicked: ctrl.showHistory()
        }
    }
    Text {
        objectName: "loyaltyCustomerName"
        anchors.right: parent.right
        anchors.verticalCenter: tabs.verticalCenter
        anchors.rightMargin: page.gap
        text: page.vm.hasMember ? page.vm.customerName : Tr.text("NoMemberText/Text", Tr.revision)
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontTitle
    }

    // ---- Details ---------------------------------------------------------------------------
    Item {
        id: details
        visible: ctrl.detailsShown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        anchors.margins: page.gap

        Row {
            id: figures
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            spacing: page.gap
            Repeater {
                model: [
                    { key: "MemberPointsText/Text", value: String(page.vm.points), name: "loyaltyPoints" },
                    { key: "MemberCreditText/Text", value: page.vm.prepaidAmt, name: "loyaltyCredit" },
                    { key: "MemberLevelText/Text", value: page.vm.rewardLevel, name: "loyaltyLevel" }
                ]
                Rectangle {
                    width: (figures.width - 2 * page.gap) / 3
                    height: 128
                    radius: Theme.radius
                    color: Theme.colors.SurfaceColor
                    border.color: Theme.colors.BorderColor
                    border.width: 1
                    Column {
                        anchors.centerIn: parent
                        spacing: Theme.grid
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: Tr.text(modelData.key, Tr.revision)
                            color: Theme.colors.SecondaryTextColor
                            font.pixelSize: Theme.fontBody
                        }
                        Text {
                            objectName: modelData.name
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: page.vm.hasMember ? modelData.value : "–"
                            color: Theme.colors.PrimaryTextColor
                            font.pixelSize: Theme.fontLarge
                            Accessible.name: Tr.text(modelData.key, Tr.revision) + " " + text
                        }
                    }
                }
            }
        }
        Row {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: figures.bottom
            anchors.topMargin: 3 * page.gap
            spacing: page.gap
            Tile {
                objectName: "loyaltyReloadButton"
                width: (parent.width - 2 * page.gap) / 3
                enabled: page.vm.hasMember
                glyph: "\uE8C7"
                text: Tr.text("Reload", Tr.revision)
                onClicked: ctrl.reload()
            }
            Tile {
                objectName: "loyaltyRedeemButton"
                width: (parent.width - 2 * page.gap) / 3
                enabled: page.vm.hasMember
                glyph: "\uE734"
                text: Tr.text("RedeemText/Text", Tr.revision)
                onClicked: ctrl.redeem()
            }
            Tile {
                objectName: "loyaltyChangeMemberButton"
                width: (parent.width - 2 * page.gap) / 3
                fillColor: Theme.colors.ThemeColorSecondary
                textColor: Theme.colors.OnSecondaryText
                glyph: "\uE77B"
                text: Tr.text("ChangeMemberText/Text", Tr.revision)
                onClicked: ctrl.changeCustomer()
            }
        }
    }

    // ---- History ---------------------------------------------------------------------------
    Item {
        id: history
        visible: !ctrl.detailsShown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        anchors.margins: page.gap

        readonly property var columns: [
            { tag: "CreationDate", key: "OrderDateText/Text", role: "creationDate", share: 0.28 },
            { tag: "ActivityTypeID", key: "ActivityText/Text", role: "activityName", share: 0.2 },
            { tag: "BranchID", key: "BranchText/Text", role: "branchName", share: 0.22 },
            { tag: "Points", key: "MemberPointsText/Text", role: "points", share: 0.14 },
            { tag: "PrepaidAmt", key: "MemberCreditText/Text", role: "prepaidAmt", share: 0.16 }
        ]

        Row {
            id: dateRow
            anchors.right: parent.right
            anchors.top: parent.top
            spacing: Theme.grid
            VelkButton {
                objectName: "loyaltyDateButton"
                kind: "plain"
                glyph: "\uE787"
                text: calendar.visible ? Tr.text("OrderCloseText/Text", Tr.revision) : Tr.text("OrderDateText/Text", Tr.revision)
                onClicked: calendar.visible = !calendar.visible
            }
            VelkButton {
                objectName: "loyaltyAllDatesButton"
                kind: "plain"
                text: Tr.text("AllDatesText/Text", Tr.revision)
                onClicked: {
                    calendar.visible = false
                    ctrl.dateChanged(0, 0, 0)
                }
            }
        }
        Row {
            id: gridHeader
            anchors.left: parent.left
            anchors.right: dateRow.left
            anchors.rightMargin: page.gap
            anchors.top: parent.top
            Repeater {
                model: history.columns
                VelkButton {
                    required property var modelData
                    objectName: "loyaltyHeader_" + modelData.tag
                    width: gridHeader.width * modelData.share
                    kind: "plain"
                    readonly property int mark: ctrl.sortMarks[modelData.tag] || 0
                    glyph: mark === 1 ? "\uE70E" : mark === 2 ? "\uE70D" : ""
                    text: Tr.text(modelData.key, Tr.revision)
                    onClicked: ctrl.sortColumn(modelData.tag)
                }
            }
        }
        ListView {
            id: historyGrid
            objectName: "loyaltyHistoryGrid"
            anchors.left: parent.left
            anchors.right: gridHeader.right
            anchors.top: gridHeader.bottom
            anchors.bottom: parent.bottom
            anchors.topMargin: Theme.grid
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: page.vm.history
            delegate: Rectangle {
                width: ListView.view.width
                height: Theme.touch
                color: index % 2 ? Theme.colors.ThemeBackgroundColor : Theme.colors.SurfaceColor
                readonly property var cells: [model.creationDate, model.activityName, model.branchName,
                                              String(model.points), model.prepaidAmt]
                Row {
                    anchors.fill: parent
                    Repeater {
                        model: history.columns
                        Text {
                            required property var modelData
                            required property int index
                            width: historyGrid.width * modelData.share
                            height: parent.height
                            leftPadding: 2 * Theme.grid
                            rightPadding: 2 * Theme.grid
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: index >= 3 ? Text.AlignRight : Text.AlignLeft
                            text: parent.parent.cells[index]
                            color: Theme.colors.PrimaryTextColor
                            font.pixelSize: Theme.fontBody
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
        CalendarView {
            id: calendar
            objectName: "loyaltyCalendar"
            visible: false
            z: 2
            anchors.right: parent.right
            anchors.top: dateRow.bottom
            anchors.topMargin: Theme.grid
            prefix: "loyaltyCalendar"
            year: new Date().getFullYear()
            month: new Date().getMonth()
            onPicked: (year, month, day) => {
                calendar.visible = false
                ctrl.dateChanged(year, month, day)
            }
        }
    }
}
