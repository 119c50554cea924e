import QtQuick
import VelkPos

// One order of the overview: its number, time, type, table, server, customer and total, each
// shown as the branch's display setting of the order type says; the status colours the edge,
// an online order shows its mark and the platform's icon.
Rectangle {
    id: row
    property var rowModel: null
    signal tapped()
    function role(name) { return rowModel && rowModel[name] !== undefined ? rowModel[name] : "" }
    objectName: "overviewOrder_" + row.role("orderId")
    readonly property string type: row.role("orderType")
    function shows(converter) { return Convert.to(converter, row.type, undefined, Convert.revision) !== false }
    height: Math.max(Theme.touchMain, content.implicitHeight + 2 * Theme.grid)
    radius: Theme.radius
    color: tap.pressed ? Theme.colors.PressedOverlay : Theme.colors.SurfaceColor
    border.color: Theme.colors.BorderColor
    Accessible.role: Accessible.Button
    Accessible.name: row.role("orderNumber")
    Accessible.onPressAction: row.tapped()

    Rectangle {
        objectName: "overviewOrderStatusMark"
        width: Theme.grid
        height: parent.height
        radius: Theme.radius
        color: Convert.to("StatusColorConvert", row.role("orderStatus"), undefined, Convert.revision) || Theme.colors.BorderColor
    }
    Row {
        id: content
        anchors.left: parent.left
        anchors.leftMargin: 3 * Theme.grid
        anchors.right: amount.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3 * Theme.grid
        Text {
            width: 110
            text: row.role("orderNumber")
            visible: row.shows("SeqNumDisplay")
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }
        Text {
            width: 130
            text: row.role("created")
            visible: row.shows("ChickInTimeDisplay")
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Text {
            width: 130
            text: row.role("orderTypeText")
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontBody
            elide: Text.ElideRight
        }
        Text {
            width: 100
            text: row.role("orderStatus")
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Text {
            width: 120
            text: row.role("serverName")
            visible: row.shows("CashierDisplay")
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
            elide: Text.ElideRight
        }
        Text {
            width: 140
            text: row.role("customerName")
            visible: row.shows("CustNameDisplay")
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontBody
            elide: Text.ElideRight
        }
        Text {
            width: 130
            text: row.role("customerPhone")
            visible: row.shows("CustPhoneDisplay")
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Text {
            width: 80
            text: row.role("tableName")
            visible: row.role("tableName") !== ""
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Text {
            objectName: "overviewOrderOnlineMark"
            visible: row.role("isOnline") === true
            text: Convert.to("OriginToIcon", row.role("originPlatform"), undefined, Convert.revision)
            font.family: Theme.iconFont
            font.pixelSize: Theme.fontTitle
            color: Theme.colors.ThemeColorPrimary
            Accessible.name: row.role("originPlatform")
        }
    }
    Text {
        id: amount
        anchors.right: parent.right
        anchors.rightMargin: 2 * Theme.grid
        anchors.verticalCenter: parent.verticalCenter
        text: row.role("totalAmount")
        visible: row.shows("AmountDisplay")
        color: Theme.colors.PrimaryTextColor
        font.pixelSize: Theme.fontTitle
        horizontalAlignment: Text.AlignRight
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: row.tapped()
    }
}
