import QtQuick
import QtQuick.Controls.Basic
import VelkPos

// The terminal settings page: the settings of this terminal on tabs of tiles, six tiles to a
// row, edited on a copy until Save. The last tab (the order-server address and the batch mark)
// is shown only once the repeat button beside the version has been held long enough.
Rectangle {
    id: page
    property alias controller: ctrl
    property string stateName
    property var navigationParameter
    readonly property var vm: ctrl.viewModel
    readonly property var setting: vm.setting
    readonly property var rows: vm.cardRows
    readonly property int gap: Theme.grid
    color: Theme.colors.ThemeBackgroundColor

    TerminalSettingsController { id: ctrl }
    Timer {
        interval: 0
        running: true
        onTriggered: {
            ctrl.navigatedTo()
            page.vm.updateSizes(page.Window.width)
        }
    }
    Connections {
        target: page.Window.window
        ignoreUnknownSignals: true
        function onWidthChanged() { page.vm.updateSizes(page.Window.width) }
    }

    readonly property var tabs: [
        { name: "General", key: "SettingsTabGeneral/Text" },
        { name: "Card", key: "SettingsTabCard/Text" },
        { name: "Devices", key: "SettingsTabDevices/Text" },
        { name: "Screens", key: "SettingsTabMenu/Text" },
        { name: "Hidden", key: "SettingsTabHidden/Text" }
    ]
    readonly property int hiddenTab: tabs.length - 1

    // One settings tile of the flow: its caption above its control. The inline components name
    // nothing of the page: what they need is handed to them.
    component SettingTile: Rectangle {
        id: tile
        property string caption
        default property alias content: holder.data
        width: parent ? parent.tileWidth : 0
        height: 14 * Theme.grid
        radius: Theme.radius
        color: Theme.colors.SurfaceColor
        border.color: Theme.colors.BorderColor
        Column {
            id: holder
            anchors.fill: parent
            anchors.margins: 2 * Theme.grid
            spacing: Theme.grid
            Text {
                visible: tile.caption.length > 0
                width: parent.width
                text: tile.caption
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
    // A switch under its tile's caption: the box alone, named by the caption.
    component SettingSwitch: FormCheckBox {
        property var vm
        property string key
        property string caption
        width: parent.width
        Accessible.name: caption
        checked: vm ? !!vm.setting[key] : false
        onClicked: vm.setValue(key, checked)
    }
    component SettingChoice: ChoiceBox {
        property var vm
        property string key
        width: parent.width
        chosenIndex: vm ? (vm.revision, vm.chosenIndex(key)) : -1
        onChosen: index => vm.choose(key, index)
    }

    // ---- Title, branch and tabs
    Column {
        id: top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 2 * page.gap
        spacing: page.gap

        Row {
            spacing: 2 * page.gap
            Text {
                objectName: "settingsTitle"
                text: Tr.text("SettingsTitle/Text", Tr.revision)
                color: Theme.colors.PrimaryTextColor
                font.pixelSize: Theme.fontLarge
                font.weight: Font.Bold
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "settingsBranchName"
                text: Tr.text("SettingsBranchText/Text", Tr.revision) + ": " + page.vm.branchName
                color: Theme.colors.SecondaryTextColor
                font.pixelSize: Theme.fontBody
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Row {
            spacing: page.gap
            Repeater {
                model: page.tabs
                VelkButton {
                    required property var modelData
                    required property int index
                    objectName: "settingsTab_" + modelData.name
                    visible: index !== page.hiddenTab || ctrl.secretShown
                    kind: ctrl.currentTab === index ? "primary" : "plain"
                    text: Tr.text(modelData.key, Tr.revision)
                    onClicked: ctrl.currentTab = index
                }
            }
        }
    }

    // ---- The tiles of the chosen tab
    Flickable {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: top.bottom
        anchors.bottom: bottomBar.top
        anchors.topMargin: 2 * page.gap
        anchors.leftMargin: 5
        anchors.rightMargin: 5
        contentHeight: tabFlow.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Flow {
            id: tabFlow
            readonly property real tileWidth: page.vm.itemWidth
            width: body.width
            spacing: 4

            // General
            SettingTile {
                visible: ctrl.currentTab === 0
                caption: Tr.text("SettingsTerminalNameText/Text", Tr.revision)
                FormTextField {
                    objectName: "TerminalName"
                    width: parent.width
                    text: page.vm.terminalName
                    onEdited: text => page.vm.terminalName = text
                }
            }
            SettingTile {
                visible: ctrl.currentTab === 0
                caption: Tr.text("SettingsHomeLogout/Text", Tr.revision)
                SettingSwitch {
                    vm: page.vm
                    objectName: "HomeLogout"
                    key: "HomeLogout"
                    caption: Tr.text("SettingsHomeLogout/Text", Tr.revision)
                }
            }
            SettingTile {
                visible: ctrl.currentTab === 0
                caption: Tr.text("SettingsJumpTo/Text", Tr.revision)
                SettingChoice {
                    vm: page.vm
                    objectName: "JumpToCombo"
                    key: "JumpToAfterOrder"
                    model: [Tr.text("SettingsJumpNext/Text", Tr.revision), Tr.text("SettingsJumpHome/Text", Tr.revision),
                            Tr.text("SettingsJumpBack/Text", Tr.revision)]
                }
            }
            SettingTile {
                visible: ctrl.currentTab === 0
                caption: Tr.text("SettingsOwnLogo/Text", Tr.revision)
                SettingSwitch {
                    vm: page.vm
                    objectName: "UseOwnLogo"
                    key: "UseOwnLogo"
                    caption: Tr.text("SettingsOwnLogo/Text", Tr.revision)
                }
            }
            SettingTile {
                visible: ctrl.currentTab === 0
                caption: Tr.text("SettingsShowOO/Text", Tr.revision)
                SettingSwitch {
                    vm: page.vm
                    objectName: "ShowOO"
                    key: "ShowOONotification"
                    caption: Tr.text("SettingsShowOO/Text", Tr.revision)
                }
            }
            SettingTile {
                objectName: "NotificationPlayCountBlock"
                visible: ctrl.currentTab === 0 && page.vm.playCountShown
                caption: Tr.text("SettingsPlayCount/Text", Tr.revision)
                SettingChoice {
                    vm: page.vm
                    objectName: "NotificationPlayCount"
                    key: "NotificationPlayCount"
                    model: ["0", "1", "2", "3", "4", "5"]
                }
            }
            SettingTile {
                visible: ctrl.currentTab === 0
                caption: Tr.text("SettingsMapKey/Text", Tr.revision)
                FormTextField {
                    objectName: "APIName"
                    width: parent.width
                    password: true
                    text: page.setting.GoogleAPIKey || ""
                    onEdited: text => page.vm.setValue("GoogleAPIKey", text)
                }
            }

            // Card terminal
            SettingTile {
                visible: ctrl.currentTab === 1
                caption: Tr.text("SettingsCardTerminal/Text", Tr.revision)
                SettingChoice {
                    vm: page.vm
                    objectName: "CreditTerminalCombo"
                    key: "CreditTerminalType"
                    model: page.vm.creditTerminals
                }
            }
            SettingTile {
                objectName: "IPBlock"
                visible: ctrl.currentTab === 1 && page.rows.address
                caption: Tr.text("SettingsTerminalAddress/Text", Tr.revision)
                FormTextField {
                    objectName: "IPSwitch"
                    width: parent.width
                    text: page.setting.CreditTerminalIP || ""
                    onEdited: text => page.vm.setValue("CreditTerminalIP", text)
                }
            }
            SettingTile {
                objectName: "HSNBlock"
                visible: ctrl.currentTab === 1 && page.rows.serial
                caption: Tr.text("SettingsSerialNumber/Text", Tr.revision)
                FormTextField {
                    objectName: "HSNSwitch"
                    width: parent.width
                    text: page.setting.CreditTerminalIP || ""
                    onEdited: text => page.vm.setValue("CreditTerminalIP", text)
                }
            }
            SettingTile {
                objectName: "RequestSignBlock"
                visible: ctrl.currentTab === 1 && page.rows.signature
                caption: Tr.text("SettingsRequestSignature/Text", Tr.revision)
                SettingSwitch {
                    vm: page.vm
                    objectName: "RequestSignSwitch"
                    key: "RequestCCSignature"
                    caption: Tr.text("SettingsRequestSignature/Text", Tr.revision)
                }
            }
            SettingTile {
                objectName: "RequestTipBlock"
                visible: ctrl.currentTab === 1 && page.rows.tip
                caption: Tr.text("SettingsRequestTip/Text", Tr.revision)
                SettingSwitch {
                    vm: page.vm
                    objectName: "RequestTipSwitch"
                    key: "RequestCCTip"
                    caption: Tr.text("SettingsRequestTip/Text", Tr.revision)
                }
            }
            SettingTile {
                objectName: "CloverDisplayBlock"
                visible: ctrl.currentTab === 1 && page.rows.display
                caption: Tr.text("SettingsCardDisplay/Text", Tr.revision)
                SettingSwitch {
                    vm: page.vm
                    objectName: "CloverDisplaySwitch"
                    key: "UseCloverDisplay"
                    caption: Tr.text("SettingsCardDisplay/Text", Tr.revision)
                }
            }

            // Devices
            Repeater {
                model: [
                    { key: "LineDisplayPort", name: "LineDisplayPortCombo", caption: "SettingsPolePort/Text", sets: false },
                    { key: "LineDisplayCommandSet", name: "LineDisplayCommandSetCombo", caption: "SettingsPoleCommandSet/Text", sets: true },
                    { key: "CallerIDPort", name: "CallerIDPortCombo", caption: "SettingsCallerIDPort/Text", sets: false },
                    { key: "SecondDisplayPort", name: "SecondDisplayPortCombo", caption: "SettingsSecondDisplayPort/Text", sets: false },
                    { key: "WeightScalePort", name: "WeightScalePortCombo", caption: "SettingsScalePort/Text", sets: false }
                ]
                SettingTile {
                    required property var modelData
                    visible: ctrl.currentTab === 2
                    caption: Tr.text(modelData.caption, Tr.revision)
                    SettingChoice {
                        vm: page.vm
                        objectName: modelData.name
                        key: modelData.key
                        model: modelData.sets ? page.vm.lineDisplayCommandSets : page.vm.comPorts
                    }
                }
            }
            SettingTile {
                visible: ctrl.currentTab === 2
                VelkButton {
                    objectName: "PoleDisplayResetButton"
                    fontSize: Theme.fontSmall
                    width: parent.width
                    kind: "secondary"
                    text: Tr.text("SettingsPoleReset/Text", Tr.revision)
                    onClicked: ctrl.poleDisplayReset()
                }
            }
            SettingTile {
                visible: ctrl.currentTab === 2
                VelkButton {
                    objectName: "ReloadPOSButton"
                    fontSize: Theme.fontSmall
                    width: parent.width
                    kind: "secondary"
                    text: Tr.text("SettingsReload/Text", Tr.revision)
                    onClicked: ctrl.reload()
                }
            }

            // Screens
            Repeater {
                model: [
                    { key: "ShowItemSendTime", name: "ShowItemSendTime", caption: "SettingsItemSendTime/Text" },
                    { key: "ShowCombinedSplits", name: "ShowCombinedSplits", caption: "SettingsCombinedSplits/Text" },
                    { key: "ShowMenuIcons", name: "ShowMenuIcon", caption: "SettingsMenuIcons/Text" },
                    { key: "ShowMenuImages", name: "ShowMenuImage", caption: "SettingsMenuImages/Text" },
                    { key: "ShowMenuPrices", name: "ShowMenuPrice", caption: "SettingsMenuPrices/Text" }
                ]
                SettingTile {
                    required property var modelData
                    visible: ctrl.currentTab === 3
                    caption: Tr.text(modelData.caption, Tr.revision)
                    SettingSwitch {
                        vm: page.vm
                        objectName: modelData.name
                        key: modelData.key
                        caption: Tr.text(modelData.caption, Tr.revision)
                    }
                }
            }

            // Hidden
            SettingTile {
                visible: ctrl.currentTab === page.hiddenTab && ctrl.secretShown
                caption: Tr.text("SettingsServerAddress/Text", Tr.revision)
                FormTextField {
                    objectName: "LocalServiceIPBox"
                    width: parent.width
                    text: page.setting.LocalServerIP || ""
                    onEdited: text => page.vm.setValue("LocalServerIP", text)
                }
            }
            SettingTile {
                visible: ctrl.currentTab === page.hiddenTab && ctrl.secretShown
                VelkButton {
                    objectName: "CloseAllTransactionsButton"
                    fontSize: Theme.fontSmall
                    width: parent.width
                    kind: "danger"
                    text: Tr.text("SettingsCloseAll/Text", Tr.revision)
                    onClicked: ctrl.closeAllTransactions()
                }
            }
        }
    }

    // ---- Version (the repeat button), Cancel and Save
    Item {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 2 * page.gap
        height: Theme.touchMain

        VelkButton {
            objectName: "settingsRepeatButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            kind: "plain"
            autoRepeat: true
            text: ctrl.version
            Accessible.name: ctrl.version
            onClicked: ctrl.repeatButtonClick()
        }
        Row {
            anchors.right: parent.right
            spacing: 2 * page.gap
            VelkButton {
                objectName: "settingsCancelButton"
                main: true
                kind: "plain"
                text: Tr.text("CancelText/Content", Tr.revision)
                onClicked: ctrl.cancel()
            }
            VelkButton {
                objectName: "settingsSaveButton"
                main: true
                text: Tr.text("SettingsSaveText/Text", Tr.revision)
                onClicked: ctrl.save()
            }
        }
    }
}
