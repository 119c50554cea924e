import QtQuick
import VelkPos

// The bar across the top of a page: a title in the middle and room for actions at both ends.
Rectangle {
    id: bar
    property alias title: titleText.text
    default property alias actions: trailing.data
    property alias leading: leadingRow.data

    implicitHeight: 64
    color: Theme.colors.ThemeColorSecondary

    Row {
        id: leadingRow
        anchors.left: parent.left
        anchors.leftMargin: Theme.grid
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.grid
    }
    Text {
        id: titleText
        anchors.centerIn: parent
        color: Theme.colors.OnSecondaryText
        font.pixelSize: Theme.fontTitle
        font.weight: Font.DemiBold
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: Theme.grid
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.grid
    }
}
