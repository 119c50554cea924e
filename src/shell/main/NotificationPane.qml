import QtQuick
import VelkPos

// The side pane of the main page: the store's notifications with the three type filters and the
// switch between the unread list and the history of read ones.
Rectangle {
    id: pane
    signal closeRequested()
    signal filterChanged()
    signal historyToggled()
    signal itemClicked(int row)
    signal strandedDismissed(int row)

    color: Theme.colors.SurfaceColor
    border.color: Theme.colors.BorderColor

    // Taps inside the pane stay in the pane.
    MouseArea {
        anchors.fill: parent
    }

    Rectangle {
        id: top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Theme.touchMain + Theme.grid
        color: Theme.colors.ThemeColorSecondary
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 2 * Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            text: Tr.text("NotificationsText/Text", Tr.revision)
            color: Theme.colors.OnSecondaryText
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }
        HeaderIconButton {
            objectName: "closeNotificationButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.grid
            glyph: "\uE711"
            Accessible.name: Tr.text("OrderCloseText/Text", Tr.revision)
            textColor: Theme.colors.OnSecondaryText
            onClicked: pane.closeRequested()
        }
    }

    Column {
        id: controls
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: top.bottom
        anchors.margins: 2 * Theme.grid
        spacing: Theme.grid

        Flow {
            width: parent.width
            spacing: 2 * Theme.grid
            FormCheckBox {
                objectName: "onlineOrderFilter"
                text: Tr.text("OnlineOrderFilterText/Text", Tr.revision)
                checked: LoginModel.ooFilterChecked
                onToggled: { LoginModel.ooFilterChecked = checked; pane.filterChanged() }
            }
            FormCheckBox {
                objectName: "qrOrderFilter"
                text: Tr.text("QROrderFilterText/Text", Tr.revision)
                checked: LoginModel.qrFilterChecked
                onToggled: { LoginModel.qrFilterChecked = checked; pane.filterChanged() }
            }
            FormCheckBox {
                objectName: "otherFilter"
                text: Tr.text("OtherFilterText/Text", Tr.revision)
                checked: LoginModel.otherFilterChecked
                onToggled: { LoginModel.otherFilterChecked = checked; pane.filterChanged() }
            }
        }
        VelkButton {
            objectName: "historyToggle"
            width: parent.width
            kind: LoginModel.showNotificationHistory ? "secondary" : "plain"
            glyph: "\uE81C"
            text: LoginModel.showNotificationHistory ? Tr.text("ShowUnreadText/Text", Tr.revision)
                                                         : Tr.text("ShowHistoryText/Text", Tr.revision)
            onClicked: {
                LoginModel.showNotificationHistory = !LoginModel.showNotificationHistory
                pane.historyToggled()
            }
        }
    }

    // Card sales this terminal could not record before their order was closed; each stays
    // until a manager dismisses it.
    Column {
        id: stranded
        objectName: "strandedCardSaleList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: controls.bottom
        anchors.topMargin: Theme.grid
        Repeater {
            model: LoginModel.strandedCardSales
            delegate: Item {
                required property int index
                required property var modelData
                width: stranded.width
                height: Math.max(strandedRow.implicitHeight, Theme.touch + Theme.grid)
                ListRow {
                    id: strandedRow
                    objectName: "strandedCardSale" + index
                    anchors.left: parent.left
                    anchors.right: dismiss.left
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\uF3B0"
                    title: modelData.title
                    detail: modelData.detail
                }
                VelkButton {
                    id: dismiss
                    objectName: "dismissStrandedCardSale" + index
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.grid
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "secondary"
                    text: Tr.text("DismissStrandedCardSale", Tr.revision)
                    onClicked: pane.strandedDismissed(index)
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "notificationList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: stranded.bottom
        anchors.topMargin: Theme.grid
        anchors.bottom: parent.bottom
        clip: true
        model: LoginModel.notificationList
        delegate: ListRow {
            required property int index
            required property var model
            objectName: "notification" + index
            width: ListView.view.width
            title: model.title
            detail: model.description
            trailing: model.time
            // The unread mark.
            glyph: model.isRead ? "" : "\uF3B0"
            onClicked: pane.itemClicked(index)
        }
        Text {
            anchors.centerIn: parent
            visible: list.count === 0
            text: Tr.text("NoNotificationsText/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
    }
}
