import QtQuick
import VelkPos

// One row of an order's line tree (a seat header, a line, its modifiers and notes, a break
// line), used as the delegate of the order screens' line lists (they pass the row's model and
// index); a tap on a row with a key reports that key. Where the quantity can be typed
// (`quantityTappable`), a line's quantity is a button of its own that reports the line's key.
Rectangle {
    id: row
    signal tapped(string key)
    signal quantityTapped(string key)
    property bool quantityTappable: false
    // The list's model row and its index (the delegate's `model` and `index`).
    property var rowModel: ({ ObjectType: "", ObjectID: "", LeftText: "", MiddleText: "", RightText: "",
                              NoteText: "", SentText: "", IsSelected: false, IsInvalid: false, Indent: null,
                              BackgroundColor: Qt.rgba(0, 0, 0, 0), ForegroundColor: Qt.rgba(0, 0, 0, 0),
                              SentColor: Qt.rgba(0, 0, 0, 0) })
    property int rowIndex: -1
    readonly property bool isSeat: row.rowModel.ObjectType === "OrderSeat"
    readonly property bool isBreak: row.rowModel.ObjectType === ""
    readonly property bool isLine: row.rowModel.ObjectType === "OrderDetails"
    readonly property bool quantityButton: row.quantityTappable && row.isLine
    objectName: "orderRow_" + rowIndex
    height: isBreak ? 2 * Theme.grid
          : Math.max(isSeat ? 40 : quantityButton ? qtyButton.height + Theme.grid : Theme.touch,
                     rowText.implicitHeight + Theme.grid)
    // A seat header that is not selected sits on the list's own surface, so its text
    // reads in every theme.
    color: isSeat && !row.rowModel.IsSelected ? Theme.colors.ThemeBackgroundColor
           : row.rowModel.BackgroundColor && row.rowModel.BackgroundColor.a > 0 ? row.rowModel.BackgroundColor : "transparent"
    Rectangle {
        visible: row.isBreak
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 2 * Theme.grid
        height: 2
        color: Theme.colors.BorderColor
    }
    Rectangle {
        visible: row.rowModel.IsInvalid
        width: 4
        height: parent.height
        color: Theme.colors.AlertText
    }
    Column {
        id: rowText
        visible: !row.isBreak
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: row.quantityButton ? qtyButton.x + qtyButton.width + Theme.grid
                            : 2 * Theme.grid + (row.rowModel.Indent ? Math.max(0, row.rowModel.Indent.left) : 0)
        anchors.rightMargin: 2 * Theme.grid
        Item {
            width: parent.width
            height: Math.max(left.implicitHeight, right.implicitHeight)
            Text {
                id: left
                anchors.left: parent.left
                // The quantity button shows a line's quantity instead.
                visible: !row.quantityButton
                width: row.quantityButton ? 0 : row.isLine ? 36 : Math.min(implicitWidth, parent.width - right.implicitWidth - Theme.grid)
                text: row.rowModel.LeftText
                elide: Text.ElideRight
                // On the selected row's primary colour the theme's own text colour reads best.
                color: row.rowModel.IsSelected ? (row.isSeat ? Theme.colors.OnSecondaryText : Theme.colors.OnPrimaryText)
                       : row.isSeat ? Theme.colors.SecondaryTextColor
                       : row.rowModel.ForegroundColor && row.rowModel.ForegroundColor.a > 0 ? row.rowModel.ForegroundColor : Theme.colors.PrimaryTextColor
                font.pixelSize: row.isSeat ? Theme.fontSmall : Theme.fontBody
                font.weight: row.isLine || row.isSeat ? Font.DemiBold : Font.Normal
            }
            Text {
                id: middle
                anchors.left: left.right
                anchors.right: right.left
                anchors.rightMargin: Theme.grid
                text: row.rowModel.MiddleText
                elide: Text.ElideRight
                color: left.color
                font.pixelSize: row.isLine ? Theme.fontBody : Theme.fontSmall
                font.weight: row.isLine ? Font.DemiBold : Font.Normal
            }
            Text {
                id: right
                anchors.right: parent.right
                text: row.rowModel.RightText
                color: left.color
                font.pixelSize: Theme.fontBody
                horizontalAlignment: Text.AlignRight
            }
        }
        Text {
            width: parent.width
            visible: text.length > 0
            text: row.rowModel.NoteText
            wrapMode: Text.Wrap
            color: Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontSmall
            font.italic: true
        }
        Text {
            visible: text.length > 0
            text: row.rowModel.SentText
            color: row.rowModel.SentColor && row.rowModel.SentColor.a > 0 ? row.rowModel.SentColor : Theme.colors.SecondaryTextColor
            font.pixelSize: Theme.fontSmall
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.colors.BorderColor
        visible: row.isLine || row.isSeat
    }
    MouseArea {
        objectName: "orderRowTap_" + row.rowIndex
        anchors.fill: parent
        enabled: !!row.rowModel.ObjectID
        onClicked: row.tapped(row.rowModel.ObjectID)
    }
    // Above the row's own tap area.
    VelkButton {
        id: qtyButton
        objectName: "qtyUpdateButton_" + row.rowIndex
        visible: row.quantityButton
        anchors.left: parent.left
        anchors.leftMargin: Theme.grid
        anchors.verticalCenter: parent.verticalCenter
        kind: "plain"
        text: row.rowModel.LeftText
        Accessible.name: Tr.text("OrderQuantityText/Text", Tr.revision) + " " + row.rowModel.LeftText
        onClicked: row.quantityTapped(row.rowModel.ObjectID)
    }
}
