import QtQuick
import VelkPos

// The toast cards: all in one place, the newest on top; each stays until its OK is pressed.
Item {
    id: stack
    property var model

    Repeater {
        model: stack.model
        delegate: ModalNotice {
            required property int index
            required property string glyph
            required property color accent
            required property color background
            required property string text
            required property color textColor
            anchors.horizontalCenter: stack.horizontalCenter
            // Each older card peeks out below the newer ones, so a stack reads as one.
            y: 10 * Theme.grid + Math.min(index, 4) * Theme.grid
            iconGlyph: glyph
            accentColor: accent
            cardColor: background
            noticeText: text
            noticeTextColor: textColor
            onCloseRequested: stack.model.dismiss(index)
        }
    }
}
