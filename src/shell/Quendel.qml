import QtQuick
import QtQuick.VirtualKeyboard
import QtQuick.VirtualKeyboard.Settings
import VelkPos

// The shell page: the frame, then the shared layers above it (busy overlay, toast cards, dialogs),
// and over them all the on-screen keyboard while a text field has the focus.
Item {
    id: root
    property alias controller: shell

    QuendelController {
        id: shell
    }

    // The item with the keyboard focus. A text field that goes out of sight (its dialog closed)
    // takes the keyboard with it, and brings it back when it shows again with the focus.
    readonly property Item focusedField: Window.activeFocusItem
    Connections {
        target: root.focusedField
        function onVisibleChanged() {
            if (root.focusedField.visible)
                Qt.inputMethod.show()
            else
                Qt.inputMethod.hide()
        }
    }

    // Everything under the keyboard. While the keyboard is up and would cover the focused field
    // or the rest of its dialog (its buttons), the layers move up just enough to show them above
    // it, never so far that the field leaves the top of the screen.
    Item {
        id: layers
        width: root.width
        height: root.height
        transform: Translate { y: -layers.lift }
        readonly property real lift: {
            const field = root.focusedField
            if (!keyboard.active || !field)
                return 0
            let shown = field
            for (let p = field.parent; p; p = p.parent) {
                if (p.objectName === "dialogCard") {
                    shown = p
                    break
                }
            }
            const top = field.mapToItem(layers, 0, 0).y - 2 * Theme.grid
            const bottom = shown.mapToItem(layers, 0, shown.height).y + 2 * Theme.grid
            return Math.max(0, Math.min(bottom - (root.height - keyboard.height), top))
        }

        Loader {
            id: frame
            objectName: "frame"
            anchors.fill: parent
            source: shell.frameSource
            onLoaded: {
                if (item && item.hasOwnProperty("stateName"))
                    item.stateName = shell.frameName
            }
            onStatusChanged: {
                if (status === Loader.Error)
                    shell.navigationFailed(source, "")
            }
        }

        BusyOverlay {
            anchors.fill: parent
            shown: shell.blockVisible
            message: shell.blockText
            cancelVisible: shell.cancelVisible
            cooldown: shell.cooldown
        }

        // Caller-ID cards, bottom right, above the page and clear of its bottom row of main actions
        // (the home page's exit).
        Column {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 2 * Theme.grid
            anchors.bottomMargin: Theme.touchMain + 4 * Theme.grid
            spacing: Theme.grid
            visible: shell.callerID.visible
            Repeater {
                model: shell.callerID.cards
                delegate: CallerIDCard {
                    required property var model
                    objectName: "callerCard"
                    name: model.name
                    number: model.number
                    onTapped: shell.callerID.tap(model.cardId)
                    onDismissed: shell.callerID.dismiss(model.cardId)
                }
            }
        }

        NoticeStack {
            anchors.fill: parent
            model: shell.notices
        }

        // The shared dialogs, above every other layer.
        DialogLayer {
            anchors.fill: parent
        }
    }

    // The on-screen keyboard, docked at the bottom while a text field has the focus. Its layout
    // follows the terminal's language (the English layout where a language has none of its own).
    Rectangle {
        // The strips beside a keyboard narrower than the screen.
        x: 0
        y: keyboard.y
        width: root.width
        height: keyboard.height
        visible: keyboard.active
        color: Theme.colors.ThemeColorSecondary
        // Taps beside the keyboard never reach the covered layers.
        MouseArea { anchors.fill: parent }
    }
    InputPanel {
        id: keyboard
        objectName: "inputPanel"
        width: Math.min(root.width, Math.round(root.height * 1.4))
        x: (root.width - width) / 2
        y: active ? root.height - height : root.height
        visible: active
    }
    // Keys type straight into the field: a word held back for prediction would be lost to a
    // button tapped before it is committed.
    Binding {
        target: VirtualKeyboardSettings
        property: "defaultInputMethodDisabled"
        value: true
    }
    Binding {
        target: VirtualKeyboardSettings
        property: "locale"
        value: {
            const wanted = Tr.text("KeyboardLocale", Tr.revision)
            return VirtualKeyboardSettings.availableLocales.indexOf(wanted) >= 0 ? wanted : "en_US"
        }
    }
}
