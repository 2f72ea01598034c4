; The Windows installer of Lumero32, built with NSIS (makensis) by the build
; tree's lumero32_installer target, which defines VERSION, SCR64, WAV and
; OUTFILE, and SCR32 when the 32-bit saver is built too.
;
; It puts Lumero32.scr and its default sound into the system folder, where
; Windows' Screen Saver Settings look for savers, offers to make it the
; current screen saver, and registers an uninstaller in the list of installed
; programs. Silent: Setup.exe /S installs with every choice at its default.

Unicode true
; A 32-bit installer, so that it runs on 32-bit Windows too. On 64-bit
; Windows it writes the 64-bit saver into the real system folder and the
; 64-bit registry, with the file system's and the registry's redirection
; for 32-bit programs turned off, and the 32-bit saver into SysWOW64, which
; 32-bit programs see as their system folder.
Target x86-unicode
SetCompressor /SOLID lzma

!include "LogicLib.nsh"
!include "WinMessages.nsh"
!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumero32"
!define DESKTOP_KEY "Control Panel\Desktop"

Name "Lumero32 ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
; The uninstaller's folder; the saver itself goes into the system folder.
InstallDir "$PROGRAMFILES64\Lumero32"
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

Page components
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${Else}
!ifndef SCR32
    MessageBox MB_ICONSTOP "This installer holds the saver for 64-bit Windows only." /SD IDOK
    Abort
!endif
  ${EndIf}
FunctionEnd

Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
FunctionEnd

Section "Lumero32 screen saver" SaverSection
  SectionIn RO
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
    SetOutPath "$SYSDIR"
    File "/oname=Lumero32.scr" "${SCR64}"
    File "/oname=Tada.wav" "${WAV}"
    ${EnableX64FSRedirection}
!ifdef SCR32
    SetOutPath "$WINDIR\SysWOW64"
    File "/oname=Lumero32.scr" "${SCR32}"
    File "/oname=Tada.wav" "${WAV}"
!endif
  ${Else}
!ifdef SCR32
    SetOutPath "$SYSDIR"
    File "/oname=Lumero32.scr" "${SCR32}"
    File "/oname=Tada.wav" "${WAV}"
!endif
  ${EndIf}

  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Lumero32 screen saver"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Lumero32 developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\Lumero32.scr,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The offer: a choice on the components page, taken by default. Windows
; starts a saver only when one is named and savers are on; the time before
; it starts stays as the user set it, and is Windows' usual ten minutes
; where none is set.
Section "Make Lumero32 the current screen saver" CurrentSection
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\Lumero32.scr"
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

Section "Uninstall"
  ; The current screen saver is no more, if it was this one.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == "$SYSDIR\Lumero32.scr"
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:${DESKTOP_KEY}" /TIMEOUT=2000
  ${EndIf}
  ${If} ${RunningX64}
    Delete "$WINDIR\SysWOW64\Lumero32.scr"
    Delete "$WINDIR\SysWOW64\Tada.wav"
    ${DisableX64FSRedirection}
  ${EndIf}
  Delete "$SYSDIR\Lumero32.scr"
  Delete "$SYSDIR\Tada.wav"
  ${If} ${RunningX64}
    ${EnableX64FSRedirection}
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
