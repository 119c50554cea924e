import QtQuick
import VelkPos

// The main page: header, the inner frames (one per language), the More panel and the
// notification pane.
Rectangle {
    id: page
    property alias controller: main
    color: Theme.colors.ThemeBackgroundColor

    MainPageController {
        id: main
    }

    // ---- Header
    Rectangle {
        id: header
        objectName: "headerBar"
        visible: main.headerVisible
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: visible ? Theme.touchMain + Theme.grid : 0
        color: Theme.colors.ThemeColorPrimary

        Row {
            anchors.left: parent.left
            anchors.leftMargin: Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.grid

            HeaderIconButton {
                objectName: "logoButton"
                Accessible.name: Tr.text("WebHomeText/Text", Tr.revision)
                width: Theme.touchMain
                onClicked: main.logoClicked()
                Image {
                    anchors.centerIn: parent
                    width: Theme.touch
                    height: Theme.touch
                    source: LoginModel.storeLogo
                    sourceSize.width: Theme.touch * 2
                    sourceSize.height: Theme.touch * 2
                    fillMode: Image.PreserveAspectFit
                    asynchronous: false
                }
            }
            HeaderIconButton {
                objectName: "backButton"
                visible: main.backVisible
                glyph: "\uE72B"
                Accessible.name: Tr.text("BackText/Text", Tr.revision)
                onClicked: main.backClicked()
            }
            Rectangle {
                id: userAndDate
                objectName: "userAndDate"
                anchors.verticalCenter: parent.verticalCenter
                height: Theme.touch
                radius: height / 2
                width: userRow.implicitWidth + 4 * Theme.grid
                color: LoginModel.staffLoggedIn ? Theme.SecondaryBrush : Theme.colors.ThemeBackgroundColor
                Row {
                    id: userRow
                    anchors.centerIn: parent
                    spacing: Theme.grid
                    IconText {
                        objectName: "userIcon"
                        visible: LoginModel.staffLoggedIn
                        glyph: "\uF3B5"
                        size: 24
                        color: Theme.colors.OnSecondaryText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "userName"
                        visible: LoginModel.staffLoggedIn
                        text: LoginModel.staffName
                        color: Theme.colors.OnSecondaryText
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.DemiBold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        objectName: "dateAndTime"
                        text: main.dateAndTime
                        color: LoginModel.staffLoggedIn ? Theme.colors.OnSecondaryText : Theme.PrimaryTextBrush
                        font.pixelSize: Theme.fontBody
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: Theme.grid
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.grid

            HeaderIconButton {
                objectName: "notificationButton"
                glyph: "\uF3B0"
                Accessible.name: Tr.text("NotificationsText/Text", Tr.revision)
                onClicked: main.notificationClicked()
                Badge {
                    objectName: "notificationBadge"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 2
                    maximumWidth: parent.width - 4
                    text: LoginModel.notificationCount
                }
            }
            HeaderIconButton {
                objectName: "ordersButton"
                glyph: "\uF3B2"
                text: Tr.text("OrdersText/Text", Tr.revision)
                onClicked: main.buttonClicked(MainPageController.Orders)
            }
            HeaderIconButton {
                objectName: "languageButton"
                glyph: "\uF3B1"
                text: Tr.text("LanguageButtonText/Text", Tr.revision)
                enabled: main.langEnabled
                onClicked: main.langClicked()
            }
            HeaderIconButton {
                objectName: "pickupDeliveryButton"
                visible: main.orderCurrent
                glyph: "\uF35B"
                text: Tr.text("PickupDeliveryText/Text", Tr.revision)
                onClicked: main.buttonClicked(MainPageController.PickupDelivery)
            }
            HeaderIconButton {
                objectName: "moreButton"
                visible: !main.orderCurrent
                glyph: "\uE712"
                text: Tr.text("MoreText/Text", Tr.revision)
                checked: main.moreVisible
                onClicked: main.moreClicked()
            }
        }
    }

    // ---- The inner frames
    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        clip: true

        Repeater {
            model: 2
            delegate: Loader {
                required property int index
                readonly property int frame: index + 1
                objectName: "lang" + frame + "Frame"
                anchors.fill: parent
                visible: main.activeFrame === frame
                source: frame === 1 ? main.lang1Source : main.lang2Source
                onLoaded: {
                    if (item && item.hasOwnProperty("stateName"))
                        item.stateName = main.frameStateName
                    if (item && item.hasOwnProperty("navigationParameter"))
                        item.navigationParameter = main.navigationParameter
                }
                onStatusChanged: {
                    if (status === Loader.Error)
                        main.frameNavigationFailed(source, "")
                }
            }
        }
    }

    // ---- More panel
    MouseArea {
        anchors.fill: body
        visible: main.moreVisible
        onClicked: main.closeMore()
    }
    Rectangle {
        id: morePanel
        objectName: "moreGrid"
        visible: main.moreVisible
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.margins: Theme.grid
        width: moreGrid.implicitWidth + 4 * Theme.grid
        height: moreGrid.implicitHeight + closeMore.height + 5 * Theme.grid
        radius: Theme.radius * 1.5
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor

        VelkButton {
            id: closeMore
            objectName: "closeMoreButton"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.grid
            kind: "plain"
            glyph: "\uE711"
            onClicked: main.closeMore()
        }
        Grid {
            id: moreGrid
            anchors.top: closeMore.bottom
            anchors.topMargin: Theme.grid
            anchors.horizontalCenter: parent.horizontalCenter
            columns: 3
            spacing: Theme.grid
            Repeater {
                model: [
                    { name: "giftCardEntry", key: "GiftCardText/Text", glyph: "\uE8A7", button: MainPageController.GiftCard },
                    { name: "customerEntry", key: "CustomerText/Text", glyph: "\uE779", button: MainPageController.Customer },
                    { name: "payoutEntry", key: "PayOutText/Text", glyph: "\uE825", button: MainPageController.Payout },
                    { name: "summaryEntry", key: "SummaryText/Text", glyph: "\uE8A5", button: MainPageController.Summary },
                    { name: "closeOutEntry", key: "CloseOutText/Text", glyph: "\uE8EF", button: MainPageController.CloseOut },
                    { name: "backOfficeEntry", key: "BackOfficeText/Text", glyph: "\uE774", button: MainPageController.BackOffice },
                    { name: "helpEntry", key: "HelpText/Text", glyph: "\uE897", button: MainPageController.Help },
                    { name: "terminalEntry", key: "TerminalText/Text", glyph: "\uE713", button: MainPageController.Terminal },
                    { name: "transactionsEntry", key: "TransactionsText/Text", glyph: "\uE8C7", button: MainPageController.Transactions }
                ]
                delegate: Tile {
                    required property var modelData
                    objectName: modelData.name
                    width: 184
                    height: 112
                    visible: modelData.button !== MainPageController.Payout || LoginModel.payoutVisible
                    glyph: modelData.glyph
                    text: Tr.text(modelData.key, Tr.revision)
                    fillColor: Theme.colors.ThemeColorSecondary
                    textColor: Theme.colors.OnSecondaryText
                    onClicked: main.buttonClicked(modelData.button)
                }
            }
        }
    }

    // ---- Notification pane
    Rectangle {
        anchors.fill: parent
        visible: main.notificationOpen
        color: Theme.colors.OverlayColor
        MouseArea {
            anchors.fill: parent
            onClicked: main.hideNotificationView()
        }
    }
    NotificationPane {
        objectName: "notificationPane"
        visible: main.notificationOpen
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Math.min(440, parent.width * 0.45)
        onCloseRequested: main.hideNotificationView()
        onFilterChanged: main.filterClicked()
        onHistoryToggled: main.notificationReadToggled()
        onItemClicked: function(row) { main.notificationItemClicked(row) }
        onStrandedDismissed: function(row) { main.dismissStrandedCardSale(row) }
    }

    Component.onCompleted: main.navigatedTo()
    Component.onDestruction: main.navigatedFrom()
}
