; Installer of the Windows programs, built on Debian with makensis by
; scripts/windows. Defines given on the command line:
;   VERSION  the project version (8.17.1.0)
;   STAGE    the folder with every file to install (programs, Qt, runtime)
;   OUTFILE  the installer to write
; files.nsh and uninstall.nsh, written by scripts/windows beside this file's
; copy, list the staged files: the uninstaller removes only those, never the
; suite's files in the same folder (ZOPA.INI, the databases, other modules).

; A 64-bit installer: the programs are 64-bit, and so it also runs where only
; 64-bit Windows programs run (Debian's wine64).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "Gerador de Arquivos - SIOPS"
!define UNINSTALLER "Desinstalar-SIOPS.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\SIOPS_ZOPA8_2017"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; The suite's folder, where ZOPA.INI is: the program reads it beside itself.
InstallDir "C:\ZOPA_8"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do ${PRODUCT}"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "Copyright (c) 2026 Os autores do ${PRODUCT} (licença MIT)"

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "Instalação do ${PRODUCT}"
!define MUI_WELCOMEPAGE_TEXT "Este assistente instala o ${PRODUCT} ${VERSION}: o programa de janelas SIOPS_ZOPA8_2017.EXE, iniciado pelo Módulo Principal da suíte, e o siops-gerar.exe, a mesma geração pela linha de comando.$\r$\n$\r$\nO cliente do Firebird não faz parte desta instalação: ele vem com a suíte (fbclient.dll, ou o arquivo indicado na chave DLL do ZOPA.INI).$\r$\n$\r$\nClique em Avançar para continuar."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Escolha a pasta da suíte, a que contém o ZOPA.INI: os programas leem a configuração da instalação na pasta em que estão."
!define MUI_FINISHPAGE_TEXT "O ${PRODUCT} foi instalado em $INSTDIR.$\r$\n$\r$\nO programa de janelas é aberto pelo Módulo Principal da suíte; o siops-gerar.exe pode ser usado num prompt de comando ou numa tarefa agendada."

!insertmacro MUI_PAGE_WELCOME
; The project's licence, also installed beside the programs.
!define MUI_LICENSEPAGE_BUTTON "&Avançar >"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "O ${PRODUCT} é software livre, sob a licença MIT acima."
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENCA-SIOPS.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP|MB_OK "O ${PRODUCT} precisa do Windows de 64 bits."
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Programas" SecProgramas
  SectionIn RO
  SetOutPath "$INSTDIR"
  !include "files.nsh"
  IfFileExists "$INSTDIR\ZOPA.INI" +2
    DetailPrint "Atenção: não há ZOPA.INI nesta pasta; copie-o da suíte para cá antes de usar os programas."
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\SIOPS_ZOPA8_2017.EXE"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !include "uninstall.nsh"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; The folder goes only when nothing of the suite is left in it.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
