; quire-setup.exe: installs quire on Windows. Built by make windows-installer
; with Debian's NSIS (makensis), which defines VERSION, VERSION_QUAD, READER
; (quire.exe), OPENER (quire-open.exe), DEMO (the demo issue as a portable
; file), ICON and OUTFILE.
;
; It installs for the user who runs it, without administrator rights, into
; %LOCALAPPDATA%\Programs\quire; for everyone who uses the computer (into
; Program Files) when asked to (the first page, or /AllUsers) by an
; administrator. It installs the reader, quire-open.exe and the demo, a
; Start-menu entry that opens the demo, opens .quire files with quire-open.exe,
; adds "Open with quire" to Windows programs (issues bound for Windows are
; programs; quire-open.exe shows their issue without running them), and
; registers an uninstaller that removes everything it wrote. /S installs and
; uninstalls silently; /CurrentUser and /AllUsers choose for whom, /D= the
; folder.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "nsDialogs.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\quire"
!define ISSUE_TYPE "quire.issue"
!define EXE_VERB "Software\Classes\SystemFileAssociations\.exe\shell\quire.open"

Name "quire"
Caption "quire Setup"
UninstallCaption "quire Uninstall"
OutFile "${OUTFILE}"
BrandingText "quire ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "quire"
VIAddVersionKey "FileDescription" "quire setup: the reader for quire magazine issues"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "OriginalFilename" "quire-setup.exe"
VIAddVersionKey "LegalCopyright" "Copyright 2026 the quire authors"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

Var AllUsers      ; 1: for everyone, 0: for the user who runs it
Var IsAdmin       ; 1 when this process has administrator rights
Var ForMe         ; the mode page's radio buttons
Var ForEveryone

Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Where the mode puts things: the shell's folders and SHCTX (HKCU or HKLM)
; follow SetShellVarContext; the folder is the mode's own unless /D= chose one.
!macro UseMode
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
!macroend

!macro DefaultFolder
  ${If} $AllUsers == 1
    StrCpy $INSTDIR "$PROGRAMFILES64\quire"
  ${Else}
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\quire"
  ${EndIf}
!macroend

; Administrator rights, and /AllUsers or /CurrentUser on the command line.
!macro ReadMode
  StrCpy $IsAdmin 0
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $IsAdmin 1
  ${EndIf}
  StrCpy $AllUsers 0
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/AllUsers" $2
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
!macroend

!macro RefuseEveryoneWithoutRights
  ${If} $AllUsers == 1
  ${AndIf} $IsAdmin != 1
    MessageBox MB_ICONSTOP|MB_OK "quire can be set up for everyone who uses this computer only with administrator rights: run this program as an administrator, or set quire up for yourself alone." /SD IDOK
    SetErrorLevel 5
    Quit
  ${EndIf}
!macroend

Function .onInit
  !insertmacro ReadMode
  !insertmacro RefuseEveryoneWithoutRights
  ; /D= sets the folder before this runs.
  ${If} $INSTDIR == ""
    !insertmacro DefaultFolder
  ${EndIf}
  !insertmacro UseMode
FunctionEnd

Function ModePage
  !insertmacro MUI_HEADER_TEXT "Set up quire" "For whom should quire be set up?"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "Just for me (no administrator rights needed)"
  Pop $ForMe
  ${NSD_CreateRadioButton} 0 30u 100% 12u "For everyone who uses this computer (needs administrator rights)"
  Pop $ForEveryone
  ${If} $IsAdmin != 1
    EnableWindow $ForEveryone 0
  ${EndIf}
  ${If} $AllUsers == 1
    ${NSD_Check} $ForEveryone
  ${Else}
    ${NSD_Check} $ForMe
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ForEveryone $0
  StrCpy $1 $AllUsers
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  ${If} $1 != $AllUsers
    !insertmacro DefaultFolder
  ${EndIf}
  !insertmacro UseMode
FunctionEnd

Section "quire"
  SetOutPath "$INSTDIR"
  File "/oname=quire.exe" "${READER}"
  File "/oname=quire-open.exe" "${OPENER}"
  File "/oname=quire-demo.quire" "${DEMO}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\quire.lnk" "$INSTDIR\quire-open.exe" "" "$INSTDIR\quire.exe" 0 \
    SW_SHOWNORMAL "" "Read the quire demo issue"

  ; .quire files open with quire-open.exe.
  WriteRegStr SHCTX "Software\Classes\.quire" "" "${ISSUE_TYPE}"
  WriteRegStr SHCTX "Software\Classes\.quire" "Content Type" "application/x-quire-issue"
  WriteRegStr SHCTX "Software\Classes\${ISSUE_TYPE}" "" "quire magazine issue"
  WriteRegStr SHCTX "Software\Classes\${ISSUE_TYPE}\DefaultIcon" "" '"$INSTDIR\quire.exe",0'
  WriteRegStr SHCTX "Software\Classes\${ISSUE_TYPE}\shell\open\command" "" '"$INSTDIR\quire-open.exe" "%1"'
  ; Programs get "Open with quire": an issue bound for Windows shown
  ; without its program running.
  WriteRegStr SHCTX "${EXE_VERB}" "" "Open with quire"
  WriteRegStr SHCTX "${EXE_VERB}" "Icon" '"$INSTDIR\quire.exe",0'
  WriteRegStr SHCTX "${EXE_VERB}\command" "" '"$INSTDIR\quire-open.exe" "%1"'

  ${If} $AllUsers == 1
    StrCpy $0 "/AllUsers"
  ${Else}
    StrCpy $0 "/CurrentUser"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "quire"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "the quire authors"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\quire.exe",0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" $0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" $0 /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1

  ; Explorer shows the new types at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Function un.onInit
  !insertmacro ReadMode
  ; Without a switch: the mode the uninstaller's folder was set up in.
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/CurrentUser" $2
  ${If} $AllUsers != 1
  ${AndIf} ${Errors}
    ReadRegStr $3 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $3 == $INSTDIR
      StrCpy $AllUsers 1
    ${EndIf}
  ${EndIf}
  !insertmacro RefuseEveryoneWithoutRights
  !insertmacro UseMode
FunctionEnd

Section "Uninstall"
  Delete "$INSTDIR\quire.exe"
  Delete "$INSTDIR\quire-open.exe"
  Delete "$INSTDIR\quire-demo.quire"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The folder of per-user programs, when the install made it and nothing
  ; else is in it.
  ${If} $AllUsers != 1
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}
  Delete "$SMPROGRAMS\quire.lnk"

  ; .quire is left alone if another program has taken it since.
  ReadRegStr $0 SHCTX "Software\Classes\.quire" ""
  ${If} $0 == "${ISSUE_TYPE}"
    DeleteRegKey SHCTX "Software\Classes\.quire"
  ${EndIf}
  DeleteRegKey SHCTX "Software\Classes\${ISSUE_TYPE}"
  DeleteRegKey SHCTX "${EXE_VERB}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\SystemFileAssociations\.exe\shell"
  DeleteRegKey /ifempty SHCTX "Software\Classes\SystemFileAssociations\.exe"
  DeleteRegKey /ifempty SHCTX "Software\Classes\SystemFileAssociations"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
