; The Windows installer of Lumero32, built with NSIS (makensis) by the build
; tree's lumero32_installer target, which defines VERSION, SCR64, WAV, ICON
; and OUTFILE, and SCR32 when the 32-bit saver is built too.
;
; Two ways to install, chosen on its first page (or /AllUsers, /CurrentUser
; on the command line):
; - for every user of the computer (an administrator's account): the saver
;   and its default sound go into the system folder, where Windows' Screen
;   Saver Settings list savers, and the uninstaller into the program files;
; - for the current user alone, without administrator rights: everything
;   goes into the user's own programs folder
;   (%LOCALAPPDATA%\Programs\Lumero32) and is registered for that user.
; It offers to make Lumero32 the current screen saver of the user who runs
; it: the installer asks for administrator rights only of an account that
; is an administrator itself, so that is never another account's setting.
;
; A copy that is running (the saver, its preview in the Screen Saver
; Settings, its settings window) holds its file: the installer and the
; uninstaller ask for it to be closed, or put the new file in place at once
; and remove the running one when Windows next starts, and say so.
;
; Silent: Setup.exe /S installs with every choice at its default; the
; uninstaller takes /S too, and /RemoveSettings to remove the user's
; settings as well.

Unicode true
; A 32-bit installer, so that it runs on 32-bit Windows too. On 64-bit
; Windows it writes the 64-bit saver into the real system folder and the
; 64-bit registry, with the file system's and the registry's redirection
; for 32-bit programs turned off, and the 32-bit saver into SysWOW64, which
; 32-bit programs see as their system folder.
Target x86-unicode
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumero32"
!define DESKTOP_KEY "Control Panel\Desktop"
!define RUNONCE_KEY "Software\Microsoft\Windows\CurrentVersion\RunOnce"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "Lumero32"
!define MULTIUSER_USE_PROGRAMFILES64
; The uninstaller finds how it was installed by the entry it left.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "UninstallString"
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

Name "Lumero32 ${VERSION}"
OutFile "${OUTFILE}"
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Lumero32"
VIAddVersionKey /LANG=1033 "FileDescription" "Lumero32 Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "Lumero32 developers"
; NSIS 3.11 (Debian 13) warns of version information without it.
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 Lumero32 developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!define MULTIUSER_INSTALLMODEPAGE_TEXT_TOP "Lumero32 can be installed for every user of this computer (into the system folder, which needs administrator rights) or for you alone (into your own programs folder)."
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_UNCONFIRMPAGE_TEXT_TOP "This removes the Lumero32 screen saver (Lumero32.scr and Tada.wav, from the system folder or from your own programs folder) and its uninstaller from this computer. Your settings stay unless you tick $\"Also remove my settings$\" on the next page."
; The folder shown is the uninstaller's: the saver itself may be elsewhere.
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "Uninstaller's folder:"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Where the saver went ($SYSDIR, or $INSTDIR for the current user alone),
; and whether a running copy is to be removed at the next start.
Var SaverDir
Var Scheduled

Function .onInit
  !insertmacro MULTIUSER_INIT
  ${If} ${RunningX64}
    SetRegView 64
  ${Else}
!ifndef SCR32
    MessageBox MB_ICONSTOP "This installer holds the saver for 64-bit Windows only." /SD IDOK
    Abort
!endif
  ${EndIf}
FunctionEnd

Function SetSaverDir
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $SaverDir $SYSDIR
  ${Else}
    StrCpy $SaverDir $INSTDIR
  ${EndIf}
FunctionEnd
Function un.SetSaverDir
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $SaverDir $SYSDIR
  ${Else}
    StrCpy $SaverDir $INSTDIR
  ${EndIf}
FunctionEnd

; Removes the file $R0 at the next start of Windows: through the system's
; list of pending renames where the installer may write it, else (for the
; current user alone) by a command of that user's next logon.
!macro RemoveAtNextStart UN
Function ${UN}RemoveAtNextStart
  ${If} $MultiUser.InstallMode == "AllUsers"
    Delete /REBOOTOK "$R0"
  ${Else}
    WriteRegStr HKCU "${RUNONCE_KEY}" "Lumero32 cleanup" '"$SYSDIR\cmd.exe" /c del /f /q "$R0"'
  ${EndIf}
  StrCpy $Scheduled 1
  DetailPrint "Lumero32 was running: $R0 is removed when Windows next starts."
FunctionEnd

; Takes the running copy $SaverDir\$R1 out of the way: a running program's
; file cannot be replaced or deleted, but it can be renamed, and then goes
; at the next start. Asks first for it to be closed (Retry); Cancel, and a
; silent run, take it out of the way at once.
Function ${UN}ClearRunningCopy
  retry:
    ClearErrors
    Delete "$SaverDir\$R1"
    IfFileExists "$SaverDir\$R1" 0 done
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Lumero32 is running: the screen saver, its preview in the Screen Saver Settings, or its settings window.$\r$\n$\r$\nClose it and choose Retry.$\r$\n$\r$\nCancel goes on now and removes the running copy when Windows next starts." /SD IDCANCEL IDRETRY retry
    StrCpy $R0 "$SaverDir\$R1.old"
    Delete "$R0"
    ${If} ${FileExists} "$R0"
      GetTempFileName $R0 "$SaverDir"
      Delete "$R0"
    ${EndIf}
    Rename "$SaverDir\$R1" "$R0"
    Call ${UN}RemoveAtNextStart
  done:
FunctionEnd
!macroend
!insertmacro RemoveAtNextStart ""
!insertmacro RemoveAtNextStart "un."

; The saver and its sound into $SaverDir: the new file beside the old one
; first, then in its place.
!macro PutSaver SCR
  SetOutPath "$SaverDir"
  File "/oname=Lumero32.scr.new" "${SCR}"
  File "/oname=Tada.wav" "${WAV}"
  StrCpy $R1 "Lumero32.scr"
  Call ClearRunningCopy
  Rename "$SaverDir\Lumero32.scr.new" "$SaverDir\Lumero32.scr"
!macroend

Section "Lumero32 screen saver" SaverSection
  SectionIn RO
  Call SetSaverDir
  ${If} $MultiUser.InstallMode == "AllUsers"
    ${If} ${RunningX64}
      ${DisableX64FSRedirection}
      !insertmacro PutSaver "${SCR64}"
      ${EnableX64FSRedirection}
!ifdef SCR32
      StrCpy $SaverDir "$WINDIR\SysWOW64"
      !insertmacro PutSaver "${SCR32}"
      StrCpy $SaverDir $SYSDIR
!endif
    ${Else}
!ifdef SCR32
      !insertmacro PutSaver "${SCR32}"
!endif
    ${EndIf}
  ${Else}
    ; The user's own folder: the saver that matches the system.
    ${If} ${RunningX64}
      !insertmacro PutSaver "${SCR64}"
    ${Else}
!ifdef SCR32
      !insertmacro PutSaver "${SCR32}"
!endif
    ${EndIf}
  ${EndIf}

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $0 HKLM
    StrCpy $1 "/AllUsers"
  ${Else}
    StrCpy $0 HKCU
    StrCpy $1 "/CurrentUser"
  ${EndIf}
  SectionGetSize ${SaverSection} $2
  ${If} $0 == HKLM
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Lumero32 screen saver"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Lumero32 developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SaverDir\Lumero32.scr,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" $1'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" $1 /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${Else}
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Lumero32 screen saver"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Lumero32 developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$SaverDir\Lumero32.scr,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" $1'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" $1 /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${EndIf}
SectionEnd

; The offer: a choice on the components page, taken by default. Windows
; starts a saver only when one is named and savers are on; the time before
; it starts stays as the user set it, and is Windows' usual ten minutes
; where none is set.
Section "Make Lumero32 the current screen saver" CurrentSection
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SaverDir\Lumero32.scr"
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "ScreenSaveTimeOut"
  ${If} $0 == ""
    WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveTimeOut" "600"
  ${EndIf}
  ; SPI_SETSCREENSAVEACTIVE with SPIF_UPDATEINIFILE | SPIF_SENDCHANGE: the
  ; running session takes it now, and ScreenSaveActive is stored as 1.
  System::Call 'user32::SystemParametersInfoW(i 17, i 1, p 0, i 3)'
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  ; Running programs (the Screen Saver Settings among them) hear of it now.
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:${DESKTOP_KEY}" /TIMEOUT=2000
SectionEnd

Function .onInstSuccess
  ${If} $Scheduled == 1
    MessageBox MB_ICONINFORMATION "Lumero32 was running. The new version is in place; the running copy is removed when Windows next starts." /SD IDOK
  ${EndIf}
FunctionEnd

Section "un.Lumero32 screen saver" un.SaverSection
  SectionIn RO
  Call un.SetSaverDir
  ; The current screen saver is no more, if it was this one.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == "$SaverDir\Lumero32.scr"
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:${DESKTOP_KEY}" /TIMEOUT=2000
  ${EndIf}
  StrCpy $R1 "Lumero32.scr"
  ${If} $MultiUser.InstallMode == "AllUsers"
  ${AndIf} ${RunningX64}
    StrCpy $SaverDir "$WINDIR\SysWOW64"
    Call un.ClearRunningCopy
    Delete "$SaverDir\Tada.wav"
    StrCpy $SaverDir $SYSDIR
    ${DisableX64FSRedirection}
    Call un.ClearRunningCopy
    Delete "$SaverDir\Tada.wav"
    ${EnableX64FSRedirection}
  ${Else}
    Call un.ClearRunningCopy
    Delete "$SaverDir\Tada.wav"
  ${EndIf}
  ${If} $MultiUser.InstallMode == "AllUsers"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ${Else}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd

; Not chosen unless asked for: the settings file of the user who runs the
; uninstaller, beside the saver (the user's own folder) or in the user's
; application data (the system folder's saver).
Section /o "un.Also remove my settings" un.SettingsSection
  SetShellVarContext current
  Delete "$APPDATA\Lumero32\Lumero32.INI"
  RMDir "$APPDATA\Lumero32"
  ${If} $MultiUser.InstallMode == "CurrentUser"
    Delete "$INSTDIR\Lumero32.INI"
    RMDir "$INSTDIR"
  ${EndIf}
SectionEnd

Function un.onUninstSuccess
  ${If} $Scheduled == 1
    MessageBox MB_ICONINFORMATION "Lumero32 was running. It is removed when Windows next starts." /SD IDOK
  ${EndIf}
FunctionEnd

; After the sections, whose numbers it uses.
Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/RemoveSettings" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${un.SettingsSection} ${SF_SELECTED}
  ${EndIf}
FunctionEnd
