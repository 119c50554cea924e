import QtQuick
import VelkPos

// An order's figures, one row each (an OrderTotals model): the label (a translated text or the
// row's own name) on the left, the amount on the right. The total is drawn larger; a screen that
// draws its own total leaves it out with showTotal.
Column {
    id: figures
    property var model: null
    property bool showTotal: true
    property int fontSize: Theme.fontSmall
    property int totalSize: Theme.fontTitle
    // The total's label and objectName where a screen names them its own way.
    property string totalLabel: ""
    property string totalObjectName: "figureAmount_total"
    spacing: 2

    Repeater {
        model: figures.model
        delegate: Item {
            id: row
            required property string kind
            required property string labelKey
            required property string name
            required property string amount
            required property int index
            readonly property bool isTotal: kind === "total"
            readonly property string ownLabel: labelKey.length > 0 ? Tr.text(labelKey, Tr.revision) : name
            readonly property string label: isTotal && figures.totalLabel.length > 0 ? figures.totalLabel : ownLabel
            visible: !isTotal || figures.showTotal
            width: figures.width
            height: visible ? (isTotal ? figures.totalSize + 2 * Theme.grid : figures.fontSize + Theme.grid) : 0
            Text {
                objectName: "figureLabel_" + row.kind
                anchors.left: parent.left
                anchors.right: amountText.left
                anchors.rightMargin: Theme.grid
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                text: row.label
                color: row.isTotal ? Theme.colors.PrimaryTextColor : Theme.colors.SecondaryTextColor
                font.pixelSize: row.isTotal ? figures.totalSize : figures.fontSize
                font.weight: row.isTotal ? Font.DemiBold : Font.Normal
            }
            Text {
                id: amountText
                objectName: row.isTotal ? figures.totalObjectName : "figureAmount_" + row.kind
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: row.amount
                color: row.isTotal ? Theme.colors.PrimaryTextColor : Theme.colors.SecondaryTextColor
                font.pixelSize: row.isTotal ? figures.totalSize : figures.fontSize
                font.weight: row.isTotal ? Font.Bold : Font.Normal
                Accessible.role: Accessible.StaticText
                Accessible.name: row.ownLabel + " " + text
            }
        }
    }
}
