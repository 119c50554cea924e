import QtQuick
import VelkPos

// Stands for a page that is not built yet: names its state.
Rectangle {
    property string stateName
    color: Theme.colors.ThemeBackgroundColor
    Text {
        objectName: "placeholderName"
        anchors.centerIn: parent
        text: parent.stateName
        color: Theme.colors.SecondaryTextColor
        font.pixelSize: Theme.fontLarge
    }
}
