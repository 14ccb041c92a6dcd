#!/usr/bin/env bash
# Runs on a clean Debian 12 (scripts/check-package, through fresh-machine):
# installs the package from /work/in the way a municipality's IT person
# would, then, as an ordinary user, lays out a demo installation with
# siops-demo, checks it with "siops-gerar diagnostico", runs a sixth-bimester
# generation, reads the manual pages and starts the window program.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
step() { printf '\n== %s\n' "$*"; }

deb=$(ls /work/in/siops-zopa_*_amd64.deb)
step "apt-get install $(basename "$deb")"
apt-get update -qq >/dev/null
start=$(date +%s)
apt-get install -y -qq --no-install-recommends "$deb" >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; exit 1; }
echo "instalado em $(( $(date +%s) - start )) s"
dpkg-query -W -f='${Package} ${Version}\n' siops-zopa
dpkg -L siops-zopa | while read -r f; do [ -f "$f" ] && echo "$f"; done
for p in siops-zopa siops-gerar siops-demo; do
  command -v "$p"
  if ldd "$(command -v "$p")" | grep 'not found'; then echo "falta biblioteca para $p" >&2; exit 1; fi
done

step "man siops-gerar, man siops-zopa, man siops-demo"
apt-get install -y -qq --no-install-recommends man-db >/dev/null 2>&1
manual=$(MANWIDTH=90 man siops-gerar 2>&1)
echo "$manual" | head -12
for heading in NOME SINOPSE COMANDOS OPÇÕES SAÍDA EXEMPLOS; do
  grep -q "^$heading" <<<"$manual" || { echo "manual sem a seção $heading" >&2; exit 1; }
done
for page in siops-zopa siops-demo; do
  manual=$(MANWIDTH=90 man "$page" 2>&1)
  echo "$manual" | sed -n '3,4p'
  for heading in NOME SINOPSE SAÍDA EXEMPLOS; do
    grep -q "^$heading" <<<"$manual" || { echo "manual do $page sem a seção $heading" >&2; exit 1; }
  done
done

step "siops-demo, como usuário comum"
# A scratch root may come without the usual 755 on /, which would lock every user but root out.
chmod 755 /
useradd -m municipio
as_user() { runuser -u municipio -- env HOME=/home/municipio "$@"; }
demo=/home/municipio/demo
as_user siops-demo "$demo"

step "siops-gerar --instalacao $demo diagnostico"
as_user siops-gerar --instalacao "$demo" diagnostico

step "siops-gerar bimestral --bimestre 6 (instalação em ZOPA_INSTALACAO)"
start=$(date +%s%N)
as_user ZOPA_INSTALACAO="$demo" siops-gerar bimestral --bimestre 6 --entidade "" --municipio 431234 \
  --versao 1.3.0 --saida "$demo/SIOPS/"
echo "geração em $(( ($(date +%s%N) - start) / 1000000 )) ms"
ls -l "$demo/SIOPS"
for kind in Receita Despesa SubFunc; do
  ls "$demo"/SIOPS/EXP_*"$kind".IMPT >/dev/null
done

step "siops-zopa Zs municipio (plataforma offscreen, 15 s)"
as_user QT_QPA_PLATFORM=offscreen ZOPA_INSTALACAO="$demo" timeout 15 siops-zopa Zs municipio &
zopa=$!
# The embedded engine opens a database for one process only: while the window
# program holds the current database, diagnostico cannot open it.
sleep 3
held=no
for _ in 1 2 3 4 5 6; do
  report=$(as_user siops-gerar --instalacao "$demo" diagnostico || true)
  if grep '^Banco atual: .*em uso' <<<"$report"; then held=yes; break; fi
  sleep 1
done
status=0
wait "$zopa" || status=$?
# 124: still running its event loop when the time ran out.
[ "$status" -eq 124 ] || { echo "siops-zopa terminou com $status" >&2; exit 1; }
[ "$held" = yes ] || { echo "siops-zopa não abriu a base da instalação" >&2; exit 1; }
echo "siops-zopa abriu a base da instalação e ficou aberto até o fim do prazo"

step "pacote verificado"
