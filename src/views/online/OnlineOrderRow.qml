import QtQuick
import VelkPos

// One order of a board list: number, platform, type, customer, items, due time, total and its
// payment status; the tap hint of new and in-progress orders.
Rectangle {
    id: row
    property var rowModel: null
    // A role's value, or empty text while there is no row.
    function role(name) { return rowModel && rowModel[name] !== undefined ? rowModel[name] : "" }
    signal tapped()

    objectName: "onlineOrderRow_" + role("orderNumber")
    height: 88
    radius: Theme.radius
    color: tap.pressed ? Theme.colors.PressedOverlay : Theme.colors.SurfaceColor
    border.color: Theme.colors.BorderColor
    Accessible.role: Accessible.Button
    Accessible.name: role("orderNumber") + " " + role("customerName")
    Accessible.onPressAction: row.tapped()

    IconText {
        id: platformIcon
        anchors.left: parent.left
        anchors.leftMargin: 2 * Theme.grid
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        glyph: row.role("platformGlyph")
        size: 28
        color: Theme.colors.ThemeColorPrimary
    }
    Column {
        anchors.left: platformIcon.right
        anchors.leftMargin: 2 * Theme.grid
        anchors.right: amounts.left
        anchors.rightMargin: Theme.grid
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            width: parent.width
            text: "#" + row.role("orderNumber") + "  " + row.role("customerName")
            elide: Text.ElideRight
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
        }
        Text {
            width: parent.width
            text: row.role("platformText") + " · " + row.role("orderTypeText") + " · "
                  + Tr.text("OnlineItemsText/Text", Tr.revision).replace("{0}", row.role("itemCount"))
            elide: Text.ElideRight
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontSmall
        }
        Text {
            visible: text.length > 0
            width: parent.width
            text: row.role("timeDue").length > 0
                  ? Tr.text("OnlineDueText/Text", Tr.revision) + " " + row.role("timeDue") : ""
            elide: Text.ElideRight
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontSmall
        }
    }
    Column {
        id: amounts
        anchors.right: parent.right
        anchors.rightMargin: 2 * Theme.grid
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            anchors.right: parent.right
            text: row.role("totalAmount")
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontBody
        }
        Text {
            anchors.right: parent.right
            text: row.role("orderStatus") === "paid" ? Tr.text("Paid", Tr.revision)
                  : row.role("orderStatus") === "open" ? Tr.text("Unpaid", Tr.revision) : row.role("orderStatus")
            color: row.role("orderStatus") === "open" ? Theme.colors.AlertText : Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontSmall
            font.weight: Font.DemiBold
        }
        Text {
            anchors.right: parent.right
            visible: text.length > 0
            text: row.role("clickText")
            color: Theme.colors.ThemeColorPrimary
            font.pixelSize: Theme.fontSmall
        }
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: row.tapped()
    }
}
