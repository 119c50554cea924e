import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// A choice from a list of texts: `entries` are shown, `chosenIndex` is the entry the value
// matches (-1: none of them, shown empty) and `chosen(index)` reports the user's pick. The
// caller keeps the value: the box follows `chosenIndex` again whenever it changes.
ComboBox {
    id: control
    property int chosenIndex: -1
    signal chosen(int index)

    model: []
    implicitHeight: Theme.touch
    font.pixelSize: Theme.fontBody
    Accessible.name: displayText
    currentIndex: chosenIndex
    onChosenIndexChanged: currentIndex = chosenIndex
    onActivated: index => control.chosen(index)

    background: Rectangle {
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        border.width: control.activeFocus ? 2 : 1
    }

    contentItem: Text {
        leftPadding: 2 * Theme.grid
        rightPadding: control.indicator.width + Theme.grid
        text: control.displayText
        color: Theme.colors.PrimaryTextColor
        font: control.font
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    delegate: ItemDelegate {
        required property var modelData
        required property int index
        objectName: control.objectName + "_" + index
        width: control.width
        height: Theme.touch
        highlighted: control.highlightedIndex === index
        contentItem: Text {
            text: modelData
            color: Theme.colors.PrimaryTextColor
            font.pixelSize: Theme.fontBody
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: highlighted ? Theme.colors.PressedOverlay : Theme.colors.SurfaceColor
        }
    }
}
