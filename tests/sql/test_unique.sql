-- Names the server refuses to store twice: each case is one statement, run
-- on its own and undone, and is either accepted or refused by the named
-- unique index. Letter case and surrounding blanks do not make a name new;
-- another school may use the same name; students without a barcode or a
-- student number do not collide; the payment and the bookkeeping lists keep
-- their names apart.

-- School A (100) and school B (200). A has users kasir1 and kasir2, level X,
-- major IPA, room 1, the classes "X IPA 1" (100) and "X" (101), and
-- students with barcode B100 / number 001 and B101 / 002.
insert into tmyayasan (kode, yayasan) values (100, 'Yayasan Uji');
insert into tmsekolah (kode, kodeyayasan, sekolah) values (100, 100, 'A'), (200, 100, 'B');
insert into tuser (kode, kodesekolah, usr, nama)
values (100, 100, 'kasir1', 'Kasir Satu'), (101, 100, 'kasir2', 'Kasir Dua');
insert into tmthnpelajaran (kode, thnpelajaran) values (100, '2026/2027');
insert into tmkelas (kode, kodesekolah, kelas) values (100, 100, 'X');
insert into tmjurusan (kode, kodesekolah, jurusan) values (100, 100, 'IPA');
insert into tmruang (kode, kodesekolah, ruang) values (100, 100, '1');
insert into tskelas (kode, kodesekolah, kodekelas, kodejurusan, koderuang)
values (100, 100, 100, 100, 100), (101, 100, 100, null, null);
insert into tsiswa (kode, kodesekolah, barcode, noinduk, nama)
values (100, 100, 'B100', '001', 'Budi'), (101, 100, 'B101', '002', 'Sari');
-- A has the payment type SPP (100) and the bookkeeping type Kas (101), the
-- payment item SPP (100) and the bookkeeping item ATK (101), the fee of SPP
-- for X IPA (100), one for X without a major (101) and the bookkeeping
-- setting Kas/ATK (102).
insert into tmjenispembayaran (kode, kodesekolah, jenispembayaran, ispembayaran)
values (100, 100, 'SPP', true), (101, 100, 'Kas', false);
insert into tmuraianpembayaran (kode, kodesekolah, uraianpembayaran, ispembayaran)
values (100, 100, 'SPP', true), (101, 100, 'ATK', false);
insert into tspembayaran (kode, kodesekolah, kodethnpelajaran, kodekelas, kodejurusan,
                          kodejenispembayaran, kodeuraianpembayaran, besar, ispembayaran)
values (100, 100, 100, 100, 100, 100, 100, 250000, true),
       (101, 100, 100, 100, null, 100, 100, 250000, true),
       (102, 100, 100, null, null, 101, 101, 0, false);

create temp table kasus (n serial, perintah text, hasil text);
insert into kasus (perintah, hasil) values
    -- users
    ($$insert into tuser (kodesekolah, usr) values (100, 'KASIR1')$$, 'tuser_usr_key'),
    ($$insert into tuser (kodesekolah, usr) values (100, '  Kasir1 ')$$, 'tuser_usr_key'),
    ($$update tuser set usr = 'KASIR1' where kode = 101$$, 'tuser_usr_key'),
    ($$insert into tuser (kodesekolah, usr) values (200, 'kasir1')$$, 'accepted'),
    ($$insert into tuser (kodesekolah, usr) values (100, 'kasir3')$$, 'accepted'),
    -- academic years, shared by all schools
    ($$insert into tmthnpelajaran (thnpelajaran) values (' 2026/2027 ')$$,
     'tmthnpelajaran_thnpelajaran_key'),
    ($$insert into tmthnpelajaran (thnpelajaran) values ('2027/2028')$$, 'accepted'),
    -- levels, majors, rooms
    ($$insert into tmkelas (kodesekolah, kelas) values (100, ' x')$$, 'tmkelas_kelas_key'),
    ($$insert into tmkelas (kodesekolah, kelas) values (200, 'X')$$, 'accepted'),
    ($$insert into tmkelas (kodesekolah, kelas) values (100, 'XI')$$, 'accepted'),
    ($$insert into tmjurusan (kodesekolah, jurusan) values (100, 'ipa')$$, 'tmjurusan_jurusan_key'),
    ($$insert into tmjurusan (kodesekolah, jurusan) values (200, 'IPA')$$, 'accepted'),
    ($$insert into tmruang (kodesekolah, ruang) values (100, '1 ')$$, 'tmruang_ruang_key'),
    ($$insert into tmruang (kodesekolah, ruang) values (200, '1')$$, 'accepted'),
    -- classes: level, major and room of one school
    ($$insert into tskelas (kodesekolah, kodekelas, kodejurusan, koderuang)
       values (100, 100, 100, 100)$$, 'tskelas_kelas_key'),
    ($$insert into tskelas (kodesekolah, kodekelas) values (100, 100)$$, 'tskelas_kelas_key'),
    ($$update tskelas set kodejurusan = 100, koderuang = 100 where kode = 101$$, 'tskelas_kelas_key'),
    ($$insert into tskelas (kodesekolah, kodekelas, kodejurusan) values (100, 100, 100)$$, 'accepted'),
    ($$insert into tskelas (kodesekolah, kodekelas, kodejurusan, koderuang)
       values (200, 100, 100, 100)$$, 'accepted'),
    -- students
    ($$insert into tsiswa (kodesekolah, noinduk, barcode) values (100, ' 001', 'B102')$$,
     'tsiswa_noinduk_key'),
    ($$insert into tsiswa (kodesekolah, noinduk, barcode) values (100, '003', 'b100 ')$$,
     'tsiswa_barcode_key'),
    ($$update tsiswa set barcode = 'B100' where kode = 101$$, 'tsiswa_barcode_key'),
    ($$insert into tsiswa (kodesekolah, noinduk, barcode) values (200, '001', 'B100')$$, 'accepted'),
    ($$insert into tsiswa (kodesekolah, noinduk, barcode)
       values (100, null, null), (100, null, null), (100, '', ''), (100, '  ', '  ')$$,
     'accepted'),
    -- payment and bookkeeping types and items: per school and per kind
    ($$insert into tmjenispembayaran (kodesekolah, jenispembayaran) values (100, ' spp')$$,
     'tmjenispembayaran_jenispembayaran_key'),
    ($$update tmjenispembayaran set jenispembayaran = 'KAS ' where kode = 100$$, 'accepted'),
    ($$insert into tmjenispembayaran (kodesekolah, jenispembayaran, ispembayaran)
       values (100, 'kas', false)$$, 'tmjenispembayaran_jenispembayaran_key'),
    ($$insert into tmjenispembayaran (kodesekolah, jenispembayaran, ispembayaran)
       values (100, 'SPP', false)$$, 'accepted'),
    ($$insert into tmjenispembayaran (kodesekolah, jenispembayaran) values (200, 'SPP')$$, 'accepted'),
    ($$insert into tmjenispembayaran (kodesekolah, jenispembayaran) values (0, '-')$$, 'accepted'),
    ($$insert into tmuraianpembayaran (kodesekolah, uraianpembayaran) values (100, 'Spp ')$$,
     'tmuraianpembayaran_uraianpembayaran_key'),
    ($$insert into tmuraianpembayaran (kodesekolah, uraianpembayaran, ispembayaran)
       values (100, 'atk', false)$$, 'tmuraianpembayaran_uraianpembayaran_key'),
    ($$insert into tmuraianpembayaran (kodesekolah, uraianpembayaran) values (100, 'ATK')$$, 'accepted'),
    ($$insert into tmuraianpembayaran (kodesekolah, uraianpembayaran) values (200, 'SPP')$$, 'accepted'),
    -- fee settings: one per school, year, level, major, type and item
    ($$insert into tspembayaran (kodesekolah, kodethnpelajaran, kodekelas, kodejurusan,
       kodejenispembayaran, kodeuraianpembayaran, besar) values (100, 100, 100, 100, 100, 100, 1)$$,
     'tspembayaran_setting_key'),
    ($$insert into tspembayaran (kodesekolah, kodethnpelajaran, kodekelas,
       kodejenispembayaran, kodeuraianpembayaran) values (100, 100, 100, 100, 100)$$,
     'tspembayaran_setting_key'),
    ($$update tspembayaran set kodejurusan = 100 where kode = 101$$, 'tspembayaran_setting_key'),
    ($$insert into tspembayaran (kodesekolah, kodethnpelajaran, kodekelas, kodejurusan,
       kodejenispembayaran, kodeuraianpembayaran) values (200, 100, 100, 100, 100, 100)$$, 'accepted'),
    ($$insert into tspembayaran (kodesekolah, kodethnpelajaran, kodekelas, kodejurusan,
       kodejenispembayaran, kodeuraianpembayaran) values (100, 100, 100, 100, 100, 0)$$, 'accepted'),
    ($$insert into tspembayaran (kodesekolah, kodethnpelajaran, kodejenispembayaran,
       kodeuraianpembayaran, ispembayaran) values (100, 100, 101, 101, false)$$, 'accepted');

do $$
declare
    k kasus;
    got text;
    wrong text := '';
begin
    for k in select * from kasus order by n loop
        begin
            execute k.perintah;
            got := 'accepted';
            raise sqlstate 'ZQV01';  -- undo, so that every case starts from the fixture
        exception
            when unique_violation then
                get stacked diagnostics got = constraint_name;
            when sqlstate 'ZQV01' then
                null;
        end;
        if got is distinct from k.hasil then
            wrong := wrong || format(E'\n  case %s: %s -> %s, expected %s', k.n, k.perintah, got, k.hasil);
        end if;
    end loop;
    if wrong <> '' then
        raise exception 'wrong outcomes:%', wrong;
    end if;
end
$$;
