#!/usr/bin/env bash
# Takes screenshots of the main pages of a built program on a small demo
# organisation, under Xvfb: scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
build=$(realpath "${1:-build}")
out=$(realpath -m "${2:-$build/screenshots}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null || true; kill $app_pid 2>/dev/null || true; rm -rf "$work"' EXIT

cp "$build/bin/norvalink-2tp" "$build/bin/2TP_SERVICE.FDB" "$work/"
export FIREBIRD_LOCK="$work/fb-lock"
"$build/bin/norva-dbtool" create-work "$work/2TP_DATA.FDB" >/dev/null
isql-fb -q -ch UTF8 -user SYSDBA "$work/2TP_DATA.FDB" <<'SQL'
insert into ORGANIZATIONS (NAME, SNAME, INN, KPP, ADDRESS, OKPO, OKATO, DIRECTOR)
  values ('Общество с ограниченной ответственностью "Рога и копыта"', 'ООО "Рога и копыта"',
          '7707083893', '770701001', 'г. Москва, ул. Льва Толстого, 16', '12345678', '45286555000', 'Иванов И. И.');
insert into YEARS ("ID_ORG", "YEAR", OKPO, OKATO, DIRECTOR, DOCUMENTDATE)
  values (1, 2025, '12345678', '45286555000', 'Иванов И. И.', '31.12.2025');
insert into "2TP" (ID_ORG, ID_YEAR, NAME, FKKO, DANGERCLASS, GARBAGEONSTARTPERIOD, GARBAGEFORPERIOD,
                   GARBAGETOOTHERORGTOTAL, GARBAGEONENDPERIOD)
  values (1, 1, 'Лампы ртутные, ртутно-кварцевые, люминесцентные, утратившие потребительские свойства',
          '47110101521', 1, 0, 0.125, 0.125, 0);
insert into "2TP" (ID_ORG, ID_YEAR, NAME, FKKO, DANGERCLASS, GARBAGEONSTARTPERIOD, GARBAGEFORPERIOD,
                   GARBAGETOOTHERORGTOTAL, GARBAGEONENDPERIOD)
  values (1, 1, 'Мусор от офисных и бытовых помещений организаций несортированный (исключая крупногабаритный)',
          '73310001724', 4, 0, 12.5, 12.5, 0);
insert into "2TP_QUARTERS" (ID_ORG, ID_YEAR, QUARTER, NAME, FKKO, DANGERCLASS, GARBAGEFORPERIOD, GARBAGETOOTHERORGTOTAL)
  values (1, 1, 1, 'Мусор от офисных и бытовых помещений организаций несортированный (исключая крупногабаритный)',
          '73310001724', 4, 3.125, 3.125);
commit;
SQL

export DISPLAY=${SHOTS_DISPLAY:-:97}   # another number when :97 is taken
Xvfb $DISPLAY -screen 0 1600x1000x24 >/dev/null 2>&1 & xvfb_pid=$!
sleep 1
(cd "$work" && ./norvalink-2tp >/dev/null 2>&1) & app_pid=$!
sleep 6
import -window root "$out/1-chooser.png"
xdotool key Return            # "Выбрать" is the default button
sleep 2
import -window root "$out/2-organisation.png"
# The ribbon's tabs, clicked where they stand on a 1600-pixel-wide screen.
n=3
for x in 360 518 687 800; do
  xdotool mousemove $x 13 click 1
  sleep 1
  import -window root "$out/$n-tab.png"
  n=$((n + 1))
done
echo "Screenshots in $out"
