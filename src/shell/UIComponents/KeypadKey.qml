import QtQuick
import VelkPos

// A key of the on-screen keypads: 64 px, plain face, large label.
VelkButton {
    kind: "plain"
    main: true
    fontSize: Theme.fontLarge
    implicitWidth: 96
}
