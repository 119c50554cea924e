import QtQuick
import VelkPos

// The orders of one split group: a tap on a row answers that order, Close answers none. The
// platform column shows only for order types whose branch display settings include it.
DialogFrame {
    id: view
    objectName: "orderOverviewDialog"
    title: dialog ? dialog.header : ""
    cardWidth: 1100

    ListView {
        id: list
        objectName: "splitOrderList"
        width: parent.width
        height: Math.min(contentHeight, 6 * (Theme.touch + Theme.grid))
        clip: true
        model: view.dialog ? view.dialog.orders : null
        delegate: Rectangle {
            id: row
            required property int index
            required property string orderId
            required property string number
            required property string orderTypeText
            required property string status
            required property string tableName
            required property string serverName
            required property string customerName
            required property string customerPhone
            required property string created
            required property string total
            required property string platform
            required property bool showPlatform
            objectName: "splitOrderRow_" + index
            width: ListView.view.width
            height: Theme.touch + Theme.grid
            color: tap.pressed ? Theme.colors.PressedOverlay : "transparent"
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.colors.BorderColor
            }
            Row {
                anchors.fill: parent
                anchors.leftMargin: 2 * Theme.grid
                anchors.rightMargin: 2 * Theme.grid
                spacing: 2 * Theme.grid
                Repeater {
                    model: [
                        { text: "#" + row.number, width: 120, strong: true },
                        { text: row.orderTypeText, width: 140 },
                        { text: row.status, width: 90 },
                        { text: row.tableName, width: 80 },
                        { text: row.serverName, width: 110 },
                        { text: row.customerName + (row.customerPhone ? " " + row.customerPhone : ""), width: 200 },
                        { text: row.created, width: 130 },
                        { text: row.showPlatform ? row.platform : "", width: 100 }
                    ]
                    Text {
                        required property var modelData
                        anchors.verticalCenter: parent.verticalCenter
                        width: modelData.width
                        text: modelData.text
                        elide: Text.ElideRight
                        color: Theme.colors.PrimaryTextColor
                        font.pixelSize: Theme.fontBody
                        font.weight: modelData.strong ? Font.DemiBold : Font.Normal
                    }
                }
            }
            Text {
                objectName: "splitOrderTotal"
                anchors.right: parent.right
                anchors.rightMargin: 2 * Theme.grid
                anchors.verticalCenter: parent.verticalCenter
                text: row.total
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontBody
            }
            MouseArea {
                id: tap
                anchors.fill: parent
                onClicked: view.dialog.orderClicked(row.orderId)
            }
        }
    }
    Row {
        anchors.right: parent.right
        VelkButton {
            objectName: "overviewCloseBtn"
            kind: "plain"
            text: Tr.text("OrderCloseText/Text", Tr.revision)
            onClicked: view.dialog.close()
        }
    }
}
