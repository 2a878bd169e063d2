-- Rows the program expects to find on every server.

-- Academic year 0 heads the login's list of years; the year window hides it.
insert into tmthnpelajaran (kode, thnpelajaran) overriding system value
values (0, '-');

insert into tsthnpelajaran (kode, kodethnpelajaran) values (1, 0);

-- The months of the school year, July first: monthly fees, arrears and
-- recaps follow this order by kode.
insert into tmbulan (kode, kodebulan, bulan) values
    (1, 7, 'Juli'),
    (2, 8, 'Agustus'),
    (3, 9, 'September'),
    (4, 10, 'Oktober'),
    (5, 11, 'November'),
    (6, 12, 'Desember'),
    (7, 1, 'Januari'),
    (8, 2, 'Februari'),
    (9, 3, 'Maret'),
    (10, 4, 'April'),
    (11, 5, 'Mei'),
    (12, 6, 'Juni');

-- The pay dialog tells the channels apart by their position in kode order.
insert into tmelalui (kode, melalui) values
    (1, 'Tunai'),
    (2, 'Tabungan'),
    (3, 'Transfer Bank');

insert into tmjeniskel (kode, jeniskel) values
    (1, 'Laki-laki'),
    (2, 'Perempuan');

-- Shared rows with keys 0 and 1 that lists show whatever the school; they
-- belong to no school (kodesekolah 0).
insert into tmkelas (kode, kodesekolah, kelas) overriding system value
values (0, 0, '-'), (1, 0, '-');

insert into tmjurusan (kode, kodesekolah, jurusan) overriding system value
values (0, 0, '-'), (1, 0, '-');

insert into tmruang (kode, kodesekolah, ruang) overriding system value
values (0, 0, '-'), (1, 0, '-');

insert into tskelas (kode, kodesekolah, kodekelas, kodejurusan, koderuang) overriding system value
values (0, 0, 0, 0, 0), (1, 0, 0, 0, 0);

-- Type and item 0 sit in the payment lists, 1 in the bookkeeping and
-- voluntary lists; neither has a kind, so no dues are computed for them.
insert into tmjenispembayaran (kode, kodesekolah, jenispembayaran, ispembayaran) overriding system value
values (0, 0, '-', true), (1, 0, '-', false);

insert into tmuraianpembayaran (kode, kodesekolah, uraianpembayaran, ispembayaran) overriding system value
values (0, 0, '-', true), (1, 0, '-', false);
