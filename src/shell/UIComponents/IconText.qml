import QtQuick
import VelkPos

// One glyph of the icon font.
Text {
    property string glyph
    property int size: 24
    text: glyph
    font.family: Theme.iconFont
    font.pixelSize: size
    color: Theme.colors.PrimaryTextColor
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    // A glyph of the icon font reads as nothing; its control carries the meaning.
    Accessible.ignored: true
}
