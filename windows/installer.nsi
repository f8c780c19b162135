; The Windows installer of QZ (NSIS 3, 64-bit, Unicode).
;   makensis -DVERSION=5.3.6 -DSTAGE=<staged installation> -DICON=<qz.ico> -DOUTFILE=<setup.exe> \
;            windows/installer.nsi
; STAGE holds bin\ (executables, DLLs, data\, html\), lib\ (script libraries) and examples\.
;
; By default the program is installed for the current user only, without administrator rights,
; into %LOCALAPPDATA%\Programs\QZ; /D=<folder> on the command line chooses another folder.
; Silent installation: QZ-<version>-setup.exe /S [/D=<folder>]
; The uninstaller removes the installed files, the Start menu shortcut, the .ska association and
; its entry in the list of installed programs; /S makes it silent too. The user's settings and
; names database in bin\ stay unless the user asks (/PURGE when silent).

Unicode true
Target amd64-unicode
ManifestDPIAware true
ManifestSupportedOS all
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef ICON
  !error "ICON is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "QZ-${VERSION}-setup.exe"
!endif

!define PRODUCT "QZ"
!define PROGID "QZ.Event"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QZ"
!define CLASSES "Software\Classes"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\QZ"
; A later installation goes where the first one went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PRODUCT}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\qz.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start QZ"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP|MB_OK "QZ needs a 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetShellVarContext current
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext current
  SetRegView 64
FunctionEnd

Section "QZ" SecMain
  SectionIn RO
  ; An earlier version's program files are replaced; the user's own files beside the program
  ; (qz.pref, qz.db, qz.lang, qz.bugreport) are kept.
  RMDir /r "$INSTDIR\lib"
  RMDir /r "$INSTDIR\bin\data"
  RMDir /r "$INSTDIR\bin\html"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Start menu (the working folder is the user's documents, where events are usually kept).
  SetOutPath "$DOCUMENTS"
  CreateShortcut "$SMPROGRAMS\QZ.lnk" "$INSTDIR\bin\qz.exe" "" "$INSTDIR\bin\qz.exe" 0 \
    SW_SHOWNORMAL "" "QZ ${VERSION}"
  SetOutPath "$INSTDIR"

  ; Event files (.ska) open in QZ, with the program's icon.
  WriteRegStr HKCU "${CLASSES}\.ska" "" "${PROGID}"
  WriteRegStr HKCU "${CLASSES}\.ska\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKCU "${CLASSES}\${PROGID}" "" "QZ event"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\bin\qz.exe,0"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\bin\qz.exe" "%1"'
  WriteRegStr HKCU "${CLASSES}\Applications\qz.exe\shell\open\command" "" '"$INSTDIR\bin\qz.exe" "%1"'
  WriteRegStr HKCU "${CLASSES}\Applications\qz.exe\SupportedTypes" ".ska" ""

  ; The list of installed programs.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\qz.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Explorer shows the new association at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  ; The files the installer put there go. What the program wrote beside itself in bin\ (the
  ; settings qz.pref, the names database qz.db, the language file qz.lang, the bug report) is the
  ; user's: it stays for the next installation unless the user asks for it to go (the question
  ; below, or /PURGE on the command line of a silent uninstallation). So are events the user
  ; saved into examples\ (the demo's backup and automatic copies included). bin\ and the
  ; installation folder go only when nothing is left in them.
  StrCpy $R0 0
  ${GetParameters} $R1
  ClearErrors
  ${GetOptions} $R1 "/PURGE" $R2
  ${IfNot} ${Errors}
    StrCpy $R0 1
  ${ElseIf} ${FileExists} "$INSTDIR\bin\qz.db"
  ${OrIf} ${FileExists} "$INSTDIR\bin\qz.pref"
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
      "Also remove your settings and names database (qz.pref, qz.db) from $INSTDIR\bin?" \
      /SD IDNO IDNO +2
    StrCpy $R0 1
  ${EndIf}
  RMDir /r "$INSTDIR\bin\data"
  RMDir /r "$INSTDIR\bin\html"
  Delete "$INSTDIR\bin\qz.exe"
  Delete "$INSTDIR\bin\qzcli.exe"
  Delete "$INSTDIR\bin\*.dll"
  ; The program's own notes, not the user's data: the event opened last (qz.last) and the lock
  ; a demo left open when the program was ended (a running program keeps its lock open, and
  ; Windows then refuses the deletion).
  Delete "$INSTDIR\bin\qz.last"
  Delete "$INSTDIR\examples\demo.lock"
  ${If} $R0 == 1
    Delete "$INSTDIR\bin\qz.pref"
    Delete "$INSTDIR\bin\qz.db"
    Delete "$INSTDIR\bin\qz.lang"
    Delete "$INSTDIR\bin\qz.bugreport"
  ${EndIf}
  RMDir "$INSTDIR\bin"
  RMDir /r "$INSTDIR\lib"
  Delete "$INSTDIR\examples\demo.ska"
  RMDir "$INSTDIR\examples"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The per-user programs folder, when this installation made it and nothing else is there.
  RMDir "$LOCALAPPDATA\Programs"

  Delete "$SMPROGRAMS\QZ.lnk"

  ; The association, unless another program has taken .ska over meanwhile.
  ReadRegStr $0 HKCU "${CLASSES}\.ska" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKCU "${CLASSES}\.ska" ""
  ${EndIf}
  DeleteRegValue HKCU "${CLASSES}\.ska\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.ska\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.ska"
  DeleteRegKey HKCU "${CLASSES}\${PROGID}"
  DeleteRegKey HKCU "${CLASSES}\Applications\qz.exe"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
