-- Names that must not be stored twice. Clients check before saving, but two
-- clients saving at once would both pass that check, so the server refuses
-- the second row (SQLSTATE 23505, the index's name as the constraint).
--
-- Names compare as the program compares them: letter case and surrounding
-- blanks ignored. Each name is unique within its school, the academic years
-- across all schools. The shared rows 0 and 1 are twins by design and stay
-- out of the rule.

create unique index tuser_usr_key on tuser (kodesekolah, lower(btrim(usr)));

create unique index tmthnpelajaran_thnpelajaran_key on tmthnpelajaran (lower(btrim(thnpelajaran)))
    where kode > 1;

create unique index tmkelas_kelas_key on tmkelas (kodesekolah, lower(btrim(kelas)))
    where kode > 1;
create unique index tmjurusan_jurusan_key on tmjurusan (kodesekolah, lower(btrim(jurusan)))
    where kode > 1;
create unique index tmruang_ruang_key on tmruang (kodesekolah, lower(btrim(ruang)))
    where kode > 1;

-- A class is its level, major and room; major and room may be left empty,
-- and "X" without them is as much a duplicate as "X IPA 1".
create unique index tskelas_kelas_key on tskelas (kodesekolah, kodekelas, kodejurusan, koderuang)
    nulls not distinct
    where kode > 1;

-- Students are found again by school and student number or barcode; many
-- students may have neither yet.
create unique index tsiswa_noinduk_key on tsiswa (kodesekolah, lower(btrim(noinduk)))
    where btrim(noinduk) <> '';
create unique index tsiswa_barcode_key on tsiswa (kodesekolah, lower(btrim(barcode)))
    where btrim(barcode) <> '';
