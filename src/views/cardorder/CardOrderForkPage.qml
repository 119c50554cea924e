import QtQuick
import VelkPos

// The card-order start page: a tile per kind of card order the staff member may sell, the notice
// when there is none, and the card-order overview when the terminal setting shows it.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    color: Theme.colors.ThemeBackgroundColor

    CardOrderForkPageController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: ctrl.navigatedTo()
    }

    HeaderBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: Tr.text("CardOrdersTitle", Tr.revision)
        VelkButton {
            objectName: "cardOrderOverviewButton"
            visible: ctrl.showOverview
            kind: "plain"
            text: Tr.text("CardOrderOverviewText", Tr.revision)
            onClicked: ctrl.orderHistoryClick()
        }
    }

    Flow {
        anchors.top: bar.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 6 * Theme.grid
        width: Math.min(parent.width - 4 * Theme.grid, 4 * 200 + 3 * 3 * Theme.grid)
        spacing: 3 * Theme.grid
        Tile {
            objectName: "giftCardOrderTile"
            visible: page.vm.ShowGift
            width: 200
            height: 160
            glyph: "\uE8C7"
            text: Tr.text("GiftCard", Tr.revision)
            onClicked: ctrl.giftClick()
        }
        Tile {
            objectName: "certificateOrderTile"
            visible: page.vm.ShowCert
            width: 200
            height: 160
            glyph: "\uE8A1"
            text: Tr.text("CertificateText/Text", Tr.revision)
            onClicked: ctrl.certClick()
        }
        Tile {
            objectName: "membershipOrderTile"
            visible: page.vm.ShowLoyalty
            width: 200
            height: 160
            glyph: "\uE77B"
            text: Tr.text("MembershipText/Text", Tr.revision)
            onClicked: ctrl.membershipClick()
        }
        Tile {
            objectName: "houseAccountOrderTile"
            visible: page.vm.ShowHouseAccount
            width: 200
            height: 160
            glyph: "\uE825"
            text: Tr.text("HouseAccount", Tr.revision)
            onClicked: ctrl.houseClick()
        }
    }

    Text {
        objectName: "cardOrderNoPermissionText"
        visible: page.vm.ShowNoPermission
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6 * Theme.grid
        anchors.horizontalCenter: parent.horizontalCenter
        text: Tr.text("CardOrderNoPermission", Tr.revision)
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontBody
    }
}
