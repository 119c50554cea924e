import QtQuick
import VelkPos

// The party order picker: the current order's table and number, a message, the unpaid orders of
// the seated parties (the current order's own party marked) and the confirm button.
DialogFrame {
    id: view
    objectName: "orderSelectDialog"
    title: dialog ? dialog.header : ""
    cardWidth: 720
    readonly property var vm: dialog ? dialog.viewModel : null
    readonly property var widths: [200, 140, 180, 90]

    Text {
        objectName: "selectCurrentOrderText"
        width: parent.width
        visible: text.length > 0
        text: view.vm ? view.vm.FormattedTableName : ""
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontBody
        font.weight: Font.DemiBold
    }
    Text {
        objectName: "selectMessageText"
        width: parent.width
        visible: text.length > 0
        text: view.dialog ? view.dialog.message : ""
        wrapMode: Text.Wrap
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontBody
    }
    Row {
        x: 2 * Theme.grid
        spacing: 2 * Theme.grid
        Repeater {
            model: view.dialog ? [view.dialog.tableText, view.dialog.orderText, view.dialog.serverText, view.dialog.guestText] : []
            Text {
                required property var modelData
                required property int index
                width: view.widths[index]
                text: modelData
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontSmall
            }
        }
    }
    Rectangle {
        width: parent.width
        height: Math.max(Theme.touch, Math.min(list.contentHeight + 2, 6 * Theme.touch + 2))
        radius: Theme.radius
        color: "transparent"
        border.color: Theme.colors.BorderColor
        ListView {
            id: list
            objectName: "partyOrderList"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: view.dialog ? view.dialog.orderList : null
            delegate: Rectangle {
                id: row
                required property int index
                required property string tableName
                required property string orderNumber
                required property string serverName
                required property int partySize
                required property bool sameParty
                required property bool picked
                objectName: "partyOrderRow_" + index
                width: ListView.view.width
                height: Theme.touch
                color: picked ? Theme.colors.ThemeColorPrimary : "transparent"
                readonly property color ink: picked ? Theme.colors.OnPrimaryText : Theme.colors.PrimaryTextColor
                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 2 * Theme.grid
                    spacing: 2 * Theme.grid
                    Repeater {
                        model: [row.tableName, "#" + row.orderNumber, row.serverName, String(row.partySize)]
                        Text {
                            required property var modelData
                            required property int index
                            anchors.verticalCenter: parent.verticalCenter
                            width: view.widths[index]
                            text: modelData
                            elide: Text.ElideRight
                            color: row.ink
                            font.pixelSize: Theme.fontBody
                        }
                    }
                }
                IconText {
                    objectName: "samePartyMark"
                    visible: row.sameParty
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    anchors.rightMargin: 2 * Theme.grid
                    glyph: "\uE716"
                    color: row.ink
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: view.dialog.toggle(row.index)
                }
            }
        }
    }
    Text {
        visible: text.length > 0
        width: parent.width
        text: view.vm ? view.vm.ErrorText : ""
        color: Theme.colors.AlertText
        font.pixelSize: Theme.fontBody
    }
    Row {
        anchors.right: parent.right
        spacing: 2 * Theme.grid
        VelkButton {
            objectName: "selectCloseBtn"
            kind: "plain"
            text: view.dialog ? view.dialog.closeText : ""
            onClicked: view.dialog.close()
        }
        VelkButton {
            objectName: "selectCtaBtn"
            text: view.dialog ? view.dialog.cta : ""
            onClicked: view.dialog.combine()
        }
    }
}
