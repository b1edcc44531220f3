// Datablocks take ids from their own range, join DataBlockGroup and are
// found again when declared a second time.
datablock SimDataBlock(FirstBlock) { speed = 1; };
datablock SimDataBlock(SecondBlock) { speed = 2; };
echo(FirstBlock.getId() SPC SecondBlock.getId());
echo(DataBlockGroup.getCount() SPC DataBlockGroup.getObject(0).getName() SPC DataBlockGroup.getObject(1).getName());

// Declared again: the same object with its fields assigned again.
datablock SimDataBlock(FirstBlock) { speed = 10; };
echo(FirstBlock.getId() SPC FirstBlock.speed SPC DataBlockGroup.getCount());

// Only datablock classes may be declared as datablocks.
datablock ScriptObject(NotABlock) { speed = 3; };
echo(isObject(NotABlock));
datablock ScriptObject(FirstBlock) { speed = 4; };
echo(FirstBlock.speed);

// An ordinary object is no datablock and takes an ordinary id.
%plain = new ScriptObject();
echo((%plain.getId() > 1026) SPC (%plain.getGroup() == DataBlockGroup.getId()));
%plain.delete();

deleteDataBlocks();
echo(DataBlockGroup.getCount() SPC isObject(FirstBlock));
datablock SimDataBlock(ThirdBlock) { speed = 5; };
echo(ThirdBlock.getId());
deleteDataBlocks(1);
