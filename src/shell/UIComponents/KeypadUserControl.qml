import QtQuick
import VelkPos

// The on-screen keypad: digit keys pass their own label, the delete key removes the last one.
// Any number of handlers may listen to the two signals.
Grid {
    id: keypad
    signal numberClicked(string text)
    signal deleteClicked()

    columns: 3
    spacing: Theme.grid

    Repeater {
        model: ["1", "2", "3", "4", "5", "6", "7", "8", "9"]
        KeypadKey {
            objectName: "key" + modelData
            text: modelData
            onClicked: keypad.numberClicked(text)
        }
    }
    KeypadKey {
        objectName: "key00"
        text: "00"
        onClicked: keypad.numberClicked(text)
    }
    KeypadKey {
        objectName: "key0"
        text: "0"
        onClicked: keypad.numberClicked(text)
    }
    KeypadKey {
        objectName: "keyDelete"
        glyph: "\uE72B"
        Accessible.name: Tr.text("BackspaceText/Text", Tr.revision)
        onClicked: keypad.deleteClicked()
    }
}
