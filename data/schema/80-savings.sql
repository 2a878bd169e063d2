-- A savings movement's number is its student, kind, day and counter: two
-- movements never share them.
create unique index ttabungan_ke_key on ttabungan (kodesiswa, isdebet, tgl, ke);

-- Receipts paid from savings of one school in a date range.
create index tmtransaksi_tabungan on tmtransaksi (kodesekolah, tgl)
    where isprint and kodemelalui = 2;

-- A school's students for the savings report without a visit to each
-- student's row.
create index tsiswa_kodesekolah_tabungan on tsiswa (kodesekolah) include (kode, noinduk, barcode, nama);

-- A school's placements by student, for the class the savings report shows.
create index tperiode_sekolah_siswa on tperiode (kodesekolah, kodesiswa)
    include (kodethnpelajaran, kodeskelas, kode);
