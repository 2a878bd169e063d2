-- Keys and references: new rows never take the shared keys 0 and 1, deletes
-- that would orphan placements or money are refused by the server, and the
-- deletes the program relies on still go through.

-- Every table keys its rows with kode; all but the four fixed tables let the
-- server fill it, starting above the shared keys.
do $$
declare
    wrong text;
begin
    select string_agg(format('%s (identity %s, start %s)', c.table_name, c.is_identity,
                             coalesce(c.identity_start, '-')), ', ')
    into wrong
    from information_schema.tables t
    join information_schema.columns c
      on c.table_schema = t.table_schema and c.table_name = t.table_name and c.column_name = 'kode'
    where t.table_schema = 'public' and t.table_type = 'BASE TABLE'
      and case when t.table_name in ('tmjeniskel', 'tmbulan', 'tmelalui', 'tsthnpelajaran')
               then c.is_identity = 'YES'
               else c.is_identity <> 'YES' or c.identity_start::bigint < 2 end;
    if wrong is not null then
        raise exception 'unexpected key columns: %', wrong;
    end if;
end
$$;

-- One new row in each table with a server-filled key, next to the fixed
-- rows 0 and 1.
create temp table baru as
with yayasan as (insert into tmyayasan default values returning kode),
     sekolah as (insert into tmsekolah (kodeyayasan) select kode from yayasan returning kode),
     usr as (insert into tuser default values returning kode),
     menu as (insert into tmenu default values returning kode),
     thn as (insert into tmthnpelajaran default values returning kode),
     kelas as (insert into tmkelas default values returning kode),
     jurusan as (insert into tmjurusan default values returning kode),
     ruang as (insert into tmruang default values returning kode),
     skelas as (insert into tskelas default values returning kode),
     siswa as (insert into tsiswa default values returning kode),
     periode as (insert into tperiode default values returning kode),
     jenis as (insert into tmjenispembayaran default values returning kode),
     uraian as (insert into tmuraianpembayaran default values returning kode),
     setting as (insert into tspembayaran default values returning kode),
     potongan as (insert into tpotongan default values returning kode),
     mtrans as (insert into tmtransaksi default values returning kode),
     dtrans as (insert into tdtransaksi default values returning kode),
     kas as (insert into tpembukuan default values returning kode),
     bendahara as (insert into tbukubendahara default values returning kode),
     tabungan as (insert into ttabungan default values returning kode)
select 'tmyayasan' as tabel, kode from yayasan
union all select 'tmsekolah', kode from sekolah
union all select 'tuser', kode from usr
union all select 'tmenu', kode from menu
union all select 'tmthnpelajaran', kode from thn
union all select 'tmkelas', kode from kelas
union all select 'tmjurusan', kode from jurusan
union all select 'tmruang', kode from ruang
union all select 'tskelas', kode from skelas
union all select 'tsiswa', kode from siswa
union all select 'tperiode', kode from periode
union all select 'tmjenispembayaran', kode from jenis
union all select 'tmuraianpembayaran', kode from uraian
union all select 'tspembayaran', kode from setting
union all select 'tpotongan', kode from potongan
union all select 'tmtransaksi', kode from mtrans
union all select 'tdtransaksi', kode from dtrans
union all select 'tpembukuan', kode from kas
union all select 'tbukubendahara', kode from bendahara
union all select 'ttabungan', kode from tabungan;

do $$
declare
    wrong text;
begin
    select string_agg(format('%s got %s', tabel, kode), ', ') into wrong
    from baru where kode < 2;
    if wrong is not null then
        raise exception 'new rows took a shared key: %', wrong;
    end if;
    if (select count(*) from baru) <> 20 then
        raise exception 'expected 20 new rows, got %', (select count(*) from baru);
    end if;
end
$$;

-- Defaults the program relies on.
do $$
declare
    j tmjenispembayaran;
    p tperiode;
    h tmtransaksi;
    d tdtransaksi;
begin
    insert into tmjenispembayaran (jenispembayaran) values ('x') returning * into j;
    assert j.ispembayaran and not j.isbulanan and not j.isangsuran and not j.isperitem
           and not j.issukarela, format('type defaults: %s', j);
    insert into tperiode (isaktif) values (true) returning * into p;
    assert not p.ispilih and not p.ispost and not p.isalumni, format('placement defaults: %s', p);
    insert into tmtransaksi (nota) values ('x') returning * into h;
    assert not h.isprint and h.dibayar = 0 and h.kembali = 0, format('receipt defaults: %s', h);
    insert into tdtransaksi (kodemtransaksi) values (h.kode) returning * into d;
    assert d.debet = 0 and d.kredit = 0, format('line defaults: %s', d);
    assert (select ispembayaran from tmuraianpembayaran where kode = (
                select max(kode) from tmuraianpembayaran)), 'item default ispembayaran';
    assert not (select isvisible from tmenu where kode = (select max(kode) from tmenu)),
           'menu right default isvisible';
end
$$;

-- A small school: student 10 placed (10) with a receipt (10) and its line,
-- a discount and savings; student 11 placed (11) with nothing else;
-- student 12 with savings only; student 13 placed (13) with nothing else;
-- user 10 with menu rights.
insert into tmyayasan (kode, yayasan) values (10, 'Y');
insert into tmsekolah (kode, kodeyayasan, sekolah) values (10, 10, 'S');
insert into tmthnpelajaran (kode, thnpelajaran) values (10, '2026/2027');
insert into tmkelas (kode, kodesekolah, kelas) values (10, 10, 'X');
insert into tmjurusan (kode, kodesekolah, jurusan) values (10, 10, 'IPA');
insert into tmruang (kode, kodesekolah, ruang) values (10, 10, '1');
insert into tskelas (kode, kodesekolah, kodekelas, kodejurusan, koderuang) values (10, 10, 10, 10, 10);
insert into tsiswa (kode, kodesekolah, nama) values (10, 10, 'A'), (11, 10, 'B'), (12, 10, 'C'), (13, 10, 'D');
insert into tperiode (kode, kodesekolah, kodethnpelajaran, kodesiswa, kodeskelas)
values (10, 10, 10, 10, 10), (11, 10, 10, 11, 10), (13, 10, 10, 13, 10);
insert into tmjenispembayaran (kode, kodesekolah, jenispembayaran, isbulanan) values (10, 10, 'SPP', true);
insert into tmuraianpembayaran (kode, kodesekolah, uraianpembayaran) values (10, 10, 'SPP');
insert into tpotongan (kodeperiode, kodejenispembayaran, kodeuraianpembayaran, kodebulan, besar)
values (10, 10, 10, 1, 5000);
insert into tmtransaksi (kode, nota, kodeperiode, tgl, ke, kodesekolah, kodethnpelajaran, kodemelalui)
values (10, 'N10', 10, '2026-12-17', 1, 10, 10, 1);
insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, kodeuraianpembayaran, kodebulan, debet)
values (10, 10, 10, 1, 100000);
insert into ttabungan (kodesiswa, debet, isdebet) values (10, 5000, true), (12, 7000, true);
insert into tuser (kode, kodesekolah, usr, nama) values (10, 10, 'u', 'U');
insert into tmenu (kodeusr, name_menu, isvisible, lvl) values (10, 'RzGroup2', true, 0), (10, 'Data Siswa', true, 1);

-- Deletes that would orphan a placement or money are refused.
do $$
begin
    begin
        delete from tmtransaksi where kode = 10;
        raise exception 'a receipt header with lines was deleted';
    exception when foreign_key_violation then null;
    end;
    begin
        delete from tperiode where kode = 10;
        raise exception 'a placement with a receipt and a discount was deleted';
    exception when foreign_key_violation then null;
    end;
    begin
        delete from tsiswa where kode = 11;
        raise exception 'a student with a placement was deleted';
    exception when foreign_key_violation then null;
    end;
    begin
        delete from tsiswa where kode = 12;
        raise exception 'a student with savings was deleted';
    exception when foreign_key_violation then null;
    end;
    begin
        delete from tskelas where kode = 10;
        raise exception 'a class with placements was deleted';
    exception when foreign_key_violation then null;
    end;
    begin
        delete from tmjenispembayaran where kode = 10;
        raise exception 'a payment type with receipt lines was deleted';
    exception when foreign_key_violation then null;
    end;
end
$$;

-- The deletes the program makes still work: a user whose menu rights stay,
-- a receipt's lines whose header stays, and a student removed with the one
-- placement that holds nothing.
delete from tuser where kode = 10;
delete from tdtransaksi where kodemtransaksi = 10;
delete from tperiode where kode = 13;
delete from tsiswa where kode = 13;

do $$
begin
    assert (select count(*) from tmenu where kodeusr = 10) = 2, 'menu rights of a deleted user are gone';
    assert exists (select 1 from tmtransaksi where kode = 10 and nota = 'N10'),
           'the receipt header went with its lines';
    assert exists (select 1 from qrtotaltransaksi where nota = 'N10' and total = 0),
           'an emptied receipt does not total 0';
    assert not exists (select 1 from tsiswa where kode = 13), 'student 13 was not deleted';
end
$$;

-- Value 0 meaning "none" is stored without a row 0 behind it: months on
-- lines of other kinds and on their discounts, types on cash-out rows, the
-- treasurer's source and target types, and shared level/major/item 0 on a
-- fee setting.
insert into tdtransaksi (kodemtransaksi, kodejenispembayaran, kodeuraianpembayaran, kodebulan, debet)
values (10, 0, 0, 0, 1);
insert into tpotongan (kodeperiode, kodejenispembayaran, kodeuraianpembayaran, kodebulan)
values (11, 1, 1, 0);
insert into tpembukuan (kodesekolah, kodethnpelajaran, kredit, kodejenispembayaran, kodeuraianpembayaran)
values (10, 10, 1, 0, 0);
insert into tbukubendahara (kodesekolah, kodethnpelajaran, debet, issetor, kodedari, kodeke)
values (10, 10, 1, true, 0, 0);
insert into tspembayaran (kodesekolah, kodethnpelajaran, kodekelas, kodejurusan,
                          kodejenispembayaran, kodeuraianpembayaran)
values (10, 10, 0, 0, 0, 0);
