import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// Picks one of the company's branches (from the loaded reference data), shown by name; its
// value is the branch id. Starts on this terminal's branch.
ComboBox {
    id: control
    property alias source: picker

    BranchComboBoxController {
        id: picker
    }

    model: picker.model
    textRole: "name"
    valueRole: "branchId"
    currentIndex: picker.initialIndex
    implicitHeight: Theme.touch
    Accessible.name: displayText
    font.pixelSize: Theme.fontBody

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
        required property string name
        required property int index
        width: control.width
        height: Theme.touch
        highlighted: control.highlightedIndex === index
        contentItem: Text {
            text: name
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
