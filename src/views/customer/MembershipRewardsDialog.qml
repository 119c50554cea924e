import QtQuick
import VelkPos

// The rewards dialog: on the selection page the member's balance and one row per reward with
// minus and plus; after a credit redemption the success page (new point and credit balances)
// or the failure page. Apply stays off while the rewards are read or redeemed.
DialogFrame {
    id: view
    objectName: "membershipRewardsDialog"
    cardWidth: 640
    title: Tr.text("RedeemText/Text", Tr.revision)
    readonly property var vm: dialog ? dialog.viewModel : null
    readonly property int page: vm ? vm.dialogPage : 0

    // ---- Selection -------------------------------------------------------------------------
    Column {
        objectName: "rewardsSelectionPage"
        visible: view.page === 0
        width: parent.width
        spacing: Theme.grid
        Item {
            width: parent.width
            height: Theme.touch
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: Tr.text("PointBalanceText/Text", Tr.revision)
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontBody
            }
            Text {
                objectName: "rewardsPointBalance"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: view.vm ? String(view.vm.points) : ""
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontTitle
                Accessible.name: Tr.text("PointBalanceText/Text", Tr.revision) + " " + text
            }
        }
        Text {
            width: parent.width
            text: Tr.text("FollowingRewardsEligibleText/Text", Tr.revision)
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
            wrapMode: Text.Wrap
        }
        ListView {
            objectName: "rewardsList"
            width: parent.width
            height: Math.min(contentHeight, 5 * (Theme.touch + 2 * Theme.grid))
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: view.vm ? view.vm.rewards : null
            delegate: Rectangle {
                width: ListView.view.width
                height: Theme.touch + 2 * Theme.grid
                color: Theme.colors.SurfaceColor
                opacity: model.rowOpacity
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.colors.BorderColor
                }
                Column {
                    anchors.left: parent.left
                    anchors.right: controls.left
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: Theme.grid
                    Text {
                        width: parent.width
                        text: model.title
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontBody
                        elide: Text.ElideRight
                    }
                    Text {
                        text: model.rewardPoints + " " + Tr.text("MemberPointsText/Text", Tr.revision)
                              + (model.isNotEligible ? "  ·  " + Tr.text("NotEligibleText/Text", Tr.revision) : "")
                        color: Theme.colors.SecondaryTextColor
                        font.pixelSize: Theme.fontSmall
                    }
                }
                Row {
                    id: controls
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.rightMargin: Theme.grid
                    spacing: Theme.grid
                    VelkButton {
                        objectName: "rewardMinus_" + index
                        kind: "plain"
                        glyph: "\uE738"
                        Accessible.name: "-"
                        onClicked: view.dialog.decrement(index)
                    }
                    Text {
                        objectName: "rewardQty_" + index
                        width: 48
                        anchors.verticalCenter: parent.verticalCenter
                        horizontalAlignment: Text.AlignHCenter
                        text: model.qty
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontTitle
                    }
                    VelkButton {
                        objectName: "rewardPlus_" + index
                        kind: "plain"
                        glyph: "\uE710"
                        Accessible.name: "+"
                        onClicked: view.dialog.increment(index)
                    }
                }
            }
        }
    }

    // ---- Success and failure ---------------------------------------------------------------
    Column {
        objectName: "rewardsSuccessPage"
        visible: view.page === 1
        width: parent.width
        spacing: Theme.grid
        Text {
            width: parent.width
            text: Tr.text("RedeemSuccessText/Text", Tr.revision)
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontTitle
            wrapMode: Text.Wrap
        }
        Repeater {
            model: [
                { key: "NewPointBalanceText/Text", value: view.vm ? String(view.vm.newPoints) : "", name: "rewardsNewPoints" },
                { key: "NewCreditBalanceText/Text", value: view.vm ? view.vm.newCredit : "", name: "rewardsNewCredit" }
            ]
            Item {
                width: parent.width
                height: Theme.touch
                Text {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: Tr.text(modelData.key, Tr.revision)
                    color: Theme.colors.SecondaryTextColor
                    font.pixelSize: Theme.fontBody
                }
                Text {
                    objectName: modelData.name
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.value
                    color: Theme.colors.PrimaryTextColor
                    font.pixelSize: Theme.fontTitle
                    Accessible.name: Tr.text(modelData.key, Tr.revision) + " " + text
                }
            }
        }
    }
    Text {
        objectName: "rewardsFailedPage"
        visible: view.page === 2
        width: parent.width
        text: Tr.text("RedeemFailedText/Text", Tr.revision)
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontTitle
        wrapMode: Text.Wrap
    }

    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "rewardsCloseButton"
            kind: "plain"
            text: Tr.text("OrderCloseText/Text", Tr.revision)
            onClicked: view.dialog.close()
        }
        VelkButton {
            objectName: "rewardsApplyButton"
            main: true
            enabled: view.dialog ? view.dialog.applyEnabled : false
            text: Tr.text("SaveBtn/Content", Tr.revision)
            onClicked: view.dialog.apply()
        }
    }
}
